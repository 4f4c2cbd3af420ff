#pragma once
// The world's audio: the output device, the clip library, the listener's master volume and the global
// pause. At the end of every frame it places each playing sound relative to the ear, fades it with
// distance, drops what has ended and lets the output move on by the frame's real time.
//
// Made with a device mode: the sound device (windowed runs), a loopback device rendering to memory
// (tests, headless runs), or silent. When the device cannot be opened it logs one warning and runs
// silent; silent sounds keep the same timing (they end after their clip's length ÷ pitch of real time).

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_backend.h"
#include "audio/audio_library.h"
#include "audio/audio_source.h"
#include "core/service.h"

namespace pavouk {

class AudioListener;
class AudioSource;
class World;

struct AudioServiceOptions {
    AudioDeviceMode mode = AudioDeviceMode::Device;
    std::string deviceName;         ///< Device: which one; empty for the system's default
    int loopbackFrequency = 44100;  ///< Loopback: output frames per second
};

class AudioService : public Service {
public:
    /// Opens the output of `mode` with the default device and loopback frequency.
    explicit AudioService(World& world, AudioDeviceMode mode = AudioDeviceMode::Device);
    AudioService(World& world, AudioServiceOptions options);
    ~AudioService() override;
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    /// The output actually in use: Silent after a device that could not be opened.
    [[nodiscard]] AudioDeviceMode mode() const { return backend_->mode(); }
    [[nodiscard]] AudioLibrary& library() { return library_; }

    /// Overall volume of everything heard, 0..1 (clamped).
    void setMasterVolume(float volume);
    [[nodiscard]] float masterVolume() const { return masterVolume_; }

    /// The player's mixer: a volume per channel and one over all of them, each 0..1 (clamped; not a
    /// number reads 1). They multiply with the master volume above, which a scene may set for itself.
    void setChannelVolume(AudioChannel channel, float volume);
    [[nodiscard]] float channelVolume(AudioChannel channel) const;
    void setMixVolume(float volume);
    [[nodiscard]] float mixVolume() const { return mixVolume_; }

    /// Mutes and holds every sound (the window lost focus), or lets them go on from where they were.
    /// Sounds started while paused wait at their beginning.
    void pauseAll(bool paused);
    [[nodiscard]] bool paused() const { return paused_; }

    /// Loopback: keeps the rendered output from now on (interleaved stereo at outputFrequency()).
    void setCapture(bool on) { backend_->setCapture(on); }
    /// Loopback: the output kept since the last call; empty for the other modes.
    [[nodiscard]] std::vector<float> takeCapture() { return backend_->takeCapture(); }
    [[nodiscard]] int outputFrequency() const { return backend_->outputFrequency(); }

    void endFrame(World& world) override;

private:
    friend class AudioSource;
    friend class AudioListener;
    void add(AudioSource& source);
    void remove(AudioSource& source);
    void add(AudioListener& listener);
    void remove(AudioListener& listener);
    [[nodiscard]] AudioBackend& backend() { return *backend_; }
    // Playback values of one voice of `source` as things stand now.
    [[nodiscard]] VoiceParams paramsFor(const AudioSource& source, float scale, bool main,
                                        bool spatial) const;
    // Gives back the voices of sounds that have ended; `refresh` also updates the others' values.
    void reapEnded(bool refresh = false);
    // Logs (once per service) that a sound could not get a voice.
    void noteDroppedVoice(const AudioClip& clip);

    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    AudioLibrary library_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;  // the last one hears
    /// The gain the output gets: master × mix, or 0 while paused.
    [[nodiscard]] float outputGain() const { return paused_ ? 0.0f : masterVolume_ * mixVolume_; }

    float masterVolume_ = 1;
    float mixVolume_ = 1;
    std::array<float, 3> channelVolumes_{1, 1, 1};
    bool paused_ = false;
    bool droppedLogged_ = false;
    std::string scene_;  // the scene of the last frame, to see a new one come in
    int sceneIndex_ = -1;
};

}  // namespace pavouk
