/*
 * Plays the menus' click and refusal sounds and ends a scene's music. The UI service has a single
 * click handler, so the UiSounds enabled last receives the clicks and onDisable passes them on.
 */
#include "options/ui_sounds.h"

#include "audio/audio_source.h"
#include "ui/button.h"
#include "ui/ui_service.h"

namespace pavouk {

void UiSounds::onEnable() {
    UiService* ui = world().service<UiService>();
    if (!ui) return;
    const Ref<UiSounds> self(this);
    // Captures a Ref, not this, so that a click arriving after the component is gone plays
    // nothing.
    ui->onButtonClick = [self](const Button&) {
        if (UiSounds* sounds = self.get()) sounds->playClick();
    };
}

void UiSounds::onDisable() {
    UiService* ui = world().service<UiService>();
    if (!ui) return;
    ui->onButtonClick = nullptr;
    // Another set of sounds still in the scene takes the clicks over.
    for (UiSounds* other : world().findObjectsOfType<UiSounds>())
        if (other != this && other->isActiveAndEnabled()) {
            // Called directly just to install that component's handler; one is enough, as a second
            // would replace it.
            other->onEnable();
            break;
        }
}

void UiSounds::play(const AssetRef& sound) {
    AudioSource* source = getComponent<AudioSource>();
    if (!source || sound.empty()) return;
    source->playOneShot(sound);
}

void UiSounds::playClick() {
    play(click);
}

void UiSounds::playError() {
    play(error);
}

void UiSounds::refuse(World& world) {
    if (UiSounds* sounds = world.findObjectOfType<UiSounds>()) sounds->playError();
}

void SceneMusic::update() {
    if (stopped_) return;
    for (const ObjectRef& o : stopWhen) {
        const SceneObject* shown = o.get();
        if (!shown || !shown->activeInHierarchy()) continue;
        // Nothing sets this back, so hiding the panel again does not restart the music.
        stopped_ = true;
        if (AudioSource* source = getComponent<AudioSource>()) source->stop();
        return;
    }
}

}  // namespace pavouk
