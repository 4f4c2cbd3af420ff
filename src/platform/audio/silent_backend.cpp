/*
 * Plays voices without producing sound, by keeping only a clock for each one. start() files a
 * voice under a fresh id, advance() moves each unfinished voice along by elapsed time and pitch,
 * and playing() and position() report from that record. A voice that runs out stays in the map,
 * marked as ended, until stop() removes it.
 */
#include <cmath>
#include <unordered_map>

#include "audio/audio_backend.h"

namespace pavouk {
namespace {

class SilentBackend final : public AudioBackend {
public:
    AudioDeviceMode mode() const override { return AudioDeviceMode::Silent; }

    VoiceId start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) override {
        // A null or empty clip gets no voice, which also keeps the fmod in advance() from dividing
        // by a length of 0.
        if (!clip || clip->frames() == 0) return kNoVoice;
        const VoiceId id = nextId_++;
        voices_.emplace(id, Voice{std::move(clip), params, 0});
        return id;
    }
    void update(VoiceId id, const VoiceParams& params) override {
        if (auto it = voices_.find(id); it != voices_.end()) it->second.params = params;
    }
    void stop(VoiceId id) override { voices_.erase(id); }
    bool playing(VoiceId id) const override {
        const auto it = voices_.find(id);
        return it != voices_.end() && !it->second.ended;
    }
    double position(VoiceId id) const override {
        const auto it = voices_.find(id);
        return it == voices_.end() ? 0 : it->second.frame;
    }
    void setMasterGain(float) override {}
    void setPaused(bool paused) override { paused_ = paused; }

    void advance(float seconds) override {
        if (paused_) return;
        for (auto& [id, v] : voices_) {
            if (v.ended) continue;
            const auto frames = static_cast<double>(v.clip->frames());
            // Position counts frames, not seconds: half a second of a 44100 Hz clip at pitch 1
            // adds 22050.
            v.frame += seconds * v.clip->frequency * v.params.pitch;
            if (v.frame < frames) continue;
            // fmod keeps the overshoot, even over several rounds: frame 2500 of a 1000-frame loop
            // becomes 500.
            if (v.params.loop)
                v.frame = std::fmod(v.frame, frames);
            else
                v.ended = true;
        }
    }

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceParams params;
        double frame;
        bool ended = false;
    };
    std::unordered_map<VoiceId, Voice> voices_;
    VoiceId nextId_ = 1;
    bool paused_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> makeSilentBackend() {
    return std::make_unique<SilentBackend>();
}

}  // namespace pavouk
