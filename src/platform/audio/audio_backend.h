#pragma once
// What the audio service asks of an output: voices (one clip playing with its gain, pitch and direction),
// the master gain, a global pause and the passing of each frame. Implemented over OpenAL (a sound
// device or a loopback device that renders to memory) and by a silent device that only keeps time.

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/audio_clip.h"
#include "core/math.h"

namespace pavouk {

/// How the audio service puts out its sound.
enum class AudioDeviceMode {
    Device,    ///< the system's sound device
    Loopback,  ///< rendered to memory once per frame, for tests and headless runs
    Silent,    ///< no output; playback only keeps time
};

using VoiceId = std::uint32_t;
inline constexpr VoiceId kNoVoice = 0;

/// Playback values of one voice, refreshed every frame.
struct VoiceParams {
    float gain = 1;   ///< source volume × distance attenuation (the master gain applies on top)
    float pitch = 1;  ///< playback speed, > 0
    bool loop = false;
    bool spatial = false;  ///< fixed at start: panned by `direction` (true), or heard straight (false)
    Vec3 direction{0};     ///< toward the source in the listener's axes (x right, y up, z forward)
    float spread = 0;      ///< 0: a point; toward 1 the source is heard more from all around
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    [[nodiscard]] virtual AudioDeviceMode mode() const = 0;
    /// Starts a voice from the clip's beginning; kNoVoice when none is free. While paused the voice waits.
    virtual VoiceId start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) = 0;
    virtual void update(VoiceId voice, const VoiceParams& params) = 0;
    /// Stops a voice and forgets it.
    virtual void stop(VoiceId voice) = 0;
    /// Sounding, or held by the global pause; false once the clip has ended or for an unknown voice.
    [[nodiscard]] virtual bool playing(VoiceId voice) const = 0;
    /// Frames of the clip played so far (wrapped for a looping voice).
    [[nodiscard]] virtual double position(VoiceId voice) const = 0;
    virtual void setMasterGain(float gain) = 0;
    /// Holds every voice where it is (and those started meanwhile at their beginning), or lets them go on.
    virtual void setPaused(bool paused) = 0;
    /// One frame of `seconds` real time has passed.
    virtual void advance(float seconds) = 0;

    /// Loopback: keep what each frame renders (interleaved stereo) until takeCapture().
    virtual void setCapture(bool) {}
    [[nodiscard]] virtual std::vector<float> takeCapture() { return {}; }
    /// Output frames per second of the rendered sound (0 without a loopback).
    [[nodiscard]] virtual int outputFrequency() const { return 0; }
};

/// A device that renders nothing: voices advance by frame time × pitch and end with their clip.
std::unique_ptr<AudioBackend> makeSilentBackend();

}  // namespace pavouk
