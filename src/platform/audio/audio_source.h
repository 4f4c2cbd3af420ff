#pragma once
// A sound emitter on a scene object. It plays its `clip` (play) and any number of overlapping extra
// sounds (playOneShot); volume, pitch, loop and the 3-D settings are read again every frame, so changes
// apply to what is playing. The audio service (world.service<AudioService>()) does the output.
//
// Timing: sounds run on real frame time, not game time. A time scale of 0 does not stop them; only
// AudioService::pauseAll does (then they hold where they are and isPlaying() stays true).

#include <array>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/audio_backend.h"
#include "core/world.h"

namespace pavouk {

class AudioService;

/// How a 3-D source fades with distance.
enum class AudioRolloff {
    Logarithmic,  ///< full up to minDistance, then minDistance / distance (held from maxDistance on)
    Linear,       ///< full up to minDistance, falling in a straight line to silence at maxDistance
};

template <>
struct EnumTraits<AudioRolloff> {
    static constexpr std::array values{std::pair{std::string_view("Logarithmic"), AudioRolloff::Logarithmic},
                                       std::pair{std::string_view("Linear"), AudioRolloff::Linear}};
};

/// The mixer channel a source plays on; each has its own volume (AudioService::setChannelVolume).
enum class AudioChannel {
    Effects,    ///< the world's sounds: shots, spiders, pickups
    Music,      ///< the scenes' music
    Interface,  ///< clicks and refusals of the menus
};

template <>
struct EnumTraits<AudioChannel> {
    static constexpr std::array values{std::pair{std::string_view("Effects"), AudioChannel::Effects},
                                       std::pair{std::string_view("Music"), AudioChannel::Music},
                                       std::pair{std::string_view("Interface"), AudioChannel::Interface}};
};

/// Gain 0..1 of a source `distance` away under `rolloff`.
[[nodiscard]] float distanceAttenuation(AudioRolloff rolloff, float minDistance, float maxDistance,
                                        float distance);

class AudioSource : public Component {
public:
    static constexpr std::string_view kTypeName = "AudioSource";
    static void describe(TypeBuilder<AudioSource>& t);

    AssetRef clip;            ///< what play() plays, e.g. "sounds/shot_pistol.json"
    float volume = 1;         ///< 0..1
    float pitch = 1;          ///< playback speed: 2 is an octave up and half as long; at least 0.01
    bool loop = false;        ///< the clip of play() starts over at its end (one-shots never loop)
    bool playOnAwake = true;  ///< play `clip` each time the source becomes enabled and active
    bool mute = false;        ///< plays on, silently
    /// 0: heard straight wherever it is; 1: placed and faded in 3-D; between, faded partly and heard from
    /// a wider angle. Whether it is 0 is taken when a sound starts: a straight sound is never panned.
    float spatialBlend = 0;
    float minDistance = 1;    ///< distance up to which a 3-D source is heard at full volume
    float maxDistance = 500;  ///< distance at which the fade ends (see AudioRolloff)
    AudioRolloff rolloffMode = AudioRolloff::Logarithmic;  ///< how the fade falls between the two distances
    AudioChannel channel = AudioChannel::Effects;          ///< the mixer channel whose volume applies

    /// Plays `clip` from its beginning, replacing what an earlier play() started; one-shots go on.
    /// A disabled or inactive source does not play (a warning says so).
    void play();
    /// Plays `sound` once on top of whatever else this source plays, at volume × `volumeScale`.
    void playOneShot(const AssetRef& sound, float volumeScale = 1);
    /// Stops everything this source plays, one-shots included.
    void stop();
    /// Whether anything this source started is still sounding (or held by the global pause).
    [[nodiscard]] bool isPlaying() const;
    /// The two latest samples this source put out, older first: its clips at their playback positions
    /// (channels averaged) times volume, summed over what it plays; before distance fading and the
    /// master volume. Zero while nothing plays or while paused.
    [[nodiscard]] std::array<float, 2> latestOutputSamples() const;
    /// This source's distance fade at `distance` (1 within minDistance).
    [[nodiscard]] float attenuationAt(float distance) const {
        return distanceAttenuation(rolloffMode, minDistance, maxDistance, distance);
    }

    void onEnable() override;
    void onDisable() override;

private:
    friend class AudioService;
    struct Voice {
        VoiceId id;
        std::shared_ptr<const AudioClip> clip;
        float scale;   // one-shot volume scale; 1 for the main voice
        bool main;     // started by play(): loops with `loop`
        bool spatial;  // fixed when the voice starts
    };
    void startVoice(const AssetRef& sound, float scale, bool main);

    AudioService* service_ = nullptr;  // set while enabled in a world that has audio
    std::vector<Voice> voices_;
};

}  // namespace pavouk
