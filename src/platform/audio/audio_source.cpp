#include "audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_service.h"

namespace pavouk {

float distanceAttenuation(AudioRolloff rolloff, float minDistance, float maxDistance, float distance) {
    const float lo = std::max(minDistance, 1e-4f);
    const float hi = std::max(maxDistance, lo);
    if (distance <= lo) return 1;
    if (rolloff == AudioRolloff::Linear) return distance >= hi ? 0 : 1 - (distance - lo) / (hi - lo);
    return lo / std::min(distance, hi);
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("rolloffMode", &AudioSource::rolloffMode)
        .field("channel", &AudioSource::channel)
        .operation("play", &AudioSource::play)
        .operation("stop", &AudioSource::stop);
}

void AudioSource::onEnable() {
    service_ = world().service<AudioService>();
    if (!service_) return;
    service_->add(*this);
    if (clip.empty()) return;
    service_->library().preload(clip.path);  // at scene load rather than in the middle of play
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    if (!service_) return;
    stop();
    service_->remove(*this);
    service_ = nullptr;
}

void AudioSource::play() {
    for (auto it = voices_.begin(); it != voices_.end(); ++it) {
        if (!it->main) continue;
        if (service_) service_->backend().stop(it->id);
        voices_.erase(it);
        break;
    }
    startVoice(clip, 1, true);
}

void AudioSource::playOneShot(const AssetRef& sound, float volumeScale) {
    startVoice(sound, volumeScale, false);
}

void AudioSource::startVoice(const AssetRef& sound, float scale, bool main) {
    if (!service_) {
        // Without an audio service in the world, sound is simply not part of this run.
        if (!isActiveAndEnabled() && world().service<AudioService>())
            world().log().warning("AUDIO: \"", object().name(), "\" cannot play \"", sound.path,
                                  "\": its audio source is disabled or inactive");
        return;
    }
    auto played = service_->library().load(sound.path);
    if (!played) return;  // the library has said why, once
    const bool spatial = clamp01(spatialBlend) > 0;
    const VoiceParams params = service_->paramsFor(*this, scale, main, spatial);
    VoiceId id = service_->backend().start(played, params);
    if (id == kNoVoice) {
        // Sounds that ended since the last frame still hold their voices until they are reaped.
        service_->reapEnded();
        id = service_->backend().start(played, params);
    }
    if (id == kNoVoice) {
        service_->noteDroppedVoice(*played);
        return;
    }
    voices_.push_back({id, std::move(played), scale, main, spatial});
}

void AudioSource::stop() {
    if (service_)
        for (const auto& v : voices_) service_->backend().stop(v.id);
    voices_.clear();
}

bool AudioSource::isPlaying() const {
    if (!service_) return false;
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return service_->backend().playing(v.id); });
}

std::array<float, 2> AudioSource::latestOutputSamples() const {
    std::array<float, 2> out{0, 0};
    if (!service_ || service_->paused() || mute) return out;
    AudioBackend& backend = service_->backend();
    for (const auto& v : voices_) {
        if (!backend.playing(v.id)) continue;
        const auto frames = v.clip->frames();
        // The position counts frames already played: the newest sample out is the one before it.
        const auto at = std::min(static_cast<std::size_t>(std::floor(backend.position(v.id))), frames);
        if (at == 0) continue;  // nothing has come out yet (or a loop is exactly at its seam)
        const bool wraps = v.main && loop;
        auto back = [&](std::size_t n) -> std::size_t {
            return at >= n ? at - n : (wraps ? frames + at - n : frames);
        };
        const float gain = clamp01(volume) * std::max(v.scale, 0.0f);
        out[0] += v.clip->monoAt(back(2)) * gain;  // monoAt is 0 past the end
        out[1] += v.clip->monoAt(back(1)) * gain;
    }
    return out;
}

}  // namespace pavouk
