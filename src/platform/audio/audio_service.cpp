/*
 * Drives the voices of all registered sources through one output backend. Sources and listeners
 * add and remove themselves, and each source carries its own list of voices, which this service
 * reads and prunes. At the end of a frame, reapEnded() drops finished voices and sends the others
 * fresh values from paramsFor(); after that the clip library learns of a scene change and the
 * backend moves on by the frame's real time.
 */
#include "audio/audio_service.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_listener.h"
#include "audio/audio_source.h"
#include "audio/openal_backend.h"
#include "core/world.h"

namespace pavouk {
namespace {

template <class T>
void erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

std::unique_ptr<AudioBackend> openBackend(const AudioServiceOptions& options, Log& log) {
    std::string why;
    std::unique_ptr<AudioBackend> backend;
    switch (options.mode) {
        case AudioDeviceMode::Device:
            backend = openDeviceBackend(options.deviceName, why);
            break;
        case AudioDeviceMode::Loopback:
            backend = openLoopbackBackend(options.loopbackFrequency, why);
            break;
        case AudioDeviceMode::Silent:
            return makeSilentBackend();
    }
    // An output that cannot be opened is not fatal: the reason is logged and the silent backend
    // takes over, so backend_ is never null.
    if (backend) return backend;
    log.warning("AUDIO: ", why, "; running without sound (sounds keep their timing)");
    return makeSilentBackend();
}

}  // namespace

AudioService::AudioService(World& world, AudioDeviceMode mode)
    : AudioService(world, AudioServiceOptions{mode, {}, 44100}) {}

AudioService::AudioService(World& world, AudioServiceOptions options)
    : world_(world), backend_(openBackend(options, world.log())), library_(world) {}

AudioService::~AudioService() {
    // Sources can outlive the service, so their voices are stopped while the backend still exists
    // and their pointer back is cleared.
    for (AudioSource* s : sources_) {
        for (const auto& v : s->voices_) backend_->stop(v.id);
        s->voices_.clear();
        s->service_ = nullptr;
    }
}

namespace {
float volumeOf(float v) {
    // NaN would pass through clamp, since its comparisons are all false, so it is replaced by full
    // volume first.
    return std::isnan(v) ? 1.0f : std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

void AudioService::setMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
    backend_->setMasterGain(outputGain());
}

void AudioService::setChannelVolume(AudioChannel channel, float volume) {
    channelVolumes_[static_cast<std::size_t>(channel)] = volumeOf(volume);
    reapEnded(true);  // playing sounds take the new volume now, not at the end of the frame
}

float AudioService::channelVolume(AudioChannel channel) const {
    return channelVolumes_[static_cast<std::size_t>(channel)];
}

void AudioService::setMixVolume(float volume) {
    mixVolume_ = volumeOf(volume);
    backend_->setMasterGain(outputGain());
}

void AudioService::pauseAll(bool paused) {
    paused_ = paused;
    backend_->setPaused(paused);
    backend_->setMasterGain(outputGain());
}

void AudioService::add(AudioSource& source) {
    // A source listed twice would have its voices visited twice per frame.
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}
void AudioService::remove(AudioSource& source) {
    erase(sources_, &source);
}
void AudioService::add(AudioListener& listener) {
    // Removing first moves a listener that is added again to the back, the place paramsFor() takes
    // the ear from.
    erase(listeners_, &listener);
    listeners_.push_back(&listener);
}
void AudioService::remove(AudioListener& listener) {
    erase(listeners_, &listener);
}

VoiceParams AudioService::paramsFor(const AudioSource& source, float scale, bool main, bool spatial) const {
    VoiceParams p;
    // The floor keeps the pitch above zero, as VoiceParams requires.
    p.pitch = std::max(source.pitch, 0.01f);
    // Only a main voice follows the source's loop setting; the others end with their clip.
    p.loop = main && source.loop;
    // Comes from the voice and not from the source's present blend, because it is fixed when a
    // voice starts.
    p.spatial = spatial;
    const float blend = clamp01(source.spatialBlend);
    float gain =
        source.mute ? 0 : clamp01(source.volume) * std::max(scale, 0.0f) * channelVolume(source.channel);
    if (blend > 0) {
        Vec3 earPosition(0);
        Quat earRotation = identityRotation();
        if (!listeners_.empty()) {
            const Transform& ear = listeners_.back()->transform();
            earPosition = ear.position();
            earRotation = ear.rotation();
        }
        // The inverse rotation brings the offset into the listener's axes. Rotating keeps the
        // length, so the same vector also gives the distance below.
        p.direction = glm::inverse(earRotation) * (source.transform().position() - earPosition);
        // With blend 0.5 and attenuation 0.2 the factor is 0.6, halfway between unattenuated and
        // fully attenuated; the spread is then 0.5.
        gain *= lerp(1.0f, source.attenuationAt(glm::length(p.direction)), blend);
        p.spread = 1 - blend;
    }
    p.gain = gain;
    return p;
}

void AudioService::noteDroppedVoice(const AudioClip& clip) {
    if (droppedLogged_) return;
    droppedLogged_ = true;
    world_.log().warning("AUDIO: every voice is busy; \"", clip.name,
                         "\" was not played (later drops are not logged)");
}

void AudioService::reapEnded(bool refresh) {
    for (AudioSource* s : sources_) {
        auto& voices = s->voices_;
        for (std::size_t i = 0; i < voices.size();) {
            // Voices held by the global pause still count as playing, so pausing does not lose
            // them.
            if (!backend_->playing(voices[i].id)) {
                backend_->stop(voices[i].id);
                voices.erase(voices.begin() + static_cast<std::ptrdiff_t>(i));
                // The erase moved the next voice into slot i, so i must not advance.
                continue;
            }
            if (refresh)
                backend_->update(voices[i].id,
                                 paramsFor(*s, voices[i].scale, voices[i].main, voices[i].spatial));
            ++i;
        }
    }
}

void AudioService::endFrame(World& world) {
    // Runs before advance() so that the time about to pass is played with this frame's positions
    // and volumes.
    reapEnded(true);
    // Loading a scene with the same name and build index again does not count as a change.
    if (world.sceneName() != scene_ || world.sceneBuildIndex() != sceneIndex_) {
        scene_ = world.sceneName();
        sceneIndex_ = world.sceneBuildIndex();
        library_.sceneChanged();
    }
    backend_->advance(world.time().unscaledDeltaTime);
}

}  // namespace pavouk
