/*
 * Registers the listener while it is enabled, and does nothing in a world without an audio
 * service.
 */
#include "audio/audio_listener.h"

#include "audio/audio_service.h"

namespace pavouk {

void AudioListener::onEnable() {
    if (auto* audio = world().service<AudioService>()) audio->add(*this);
}

void AudioListener::onDisable() {
    if (auto* audio = world().service<AudioService>()) audio->remove(*this);
}

}  // namespace pavouk
