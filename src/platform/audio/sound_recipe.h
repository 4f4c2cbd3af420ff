#pragma once
// A procedural sound: layers of oscillators and noise, each with an ADSR envelope, an optional pitch
// sweep, filter, vibrato, tremolo and drive, mixed, optionally echoed, and normalised to a peak.
// Recipes are JSON files under content/sounds/ (format in content/sounds/README.md); the same recipe always
// renders the same samples, because its noise comes from its own seed.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pavouk {

class Log;

/// The oscillator of a layer.
enum class Waveform { Sine, Square, Saw, Triangle, Noise };
/// Biquad filter shapes; the band-pass peaks at 0 dB.
enum class FilterType { Lowpass, Highpass, Bandpass };
/// How a pitch sweep moves from `frequency` to `frequencyEnd`.
enum class SweepCurve { Exponential, Linear };

/// Attack rises linearly; decay and release fall along 1 − (1 − x)^curve (1: linear, larger: a
/// faster fall at first, close to an exponential decay).
struct Envelope {
    float attack = 0.002f;  ///< seconds from 0 to full level
    float decay = 0;        ///< seconds from full level to `sustain`
    float sustain = 1;      ///< level held until the layer's duration ends, 0..1
    float release = 0.02f;  ///< seconds from the level at the end of the duration to 0
    float curve = 1;
};

/// A filter over a layer, its cutoff optionally swept across the layer.
struct SoundFilter {
    FilterType type = FilterType::Lowpass;
    float cutoff = 1000;             ///< Hz at the layer's start
    std::optional<float> cutoffEnd;  ///< Hz at the layer's end (an exponential sweep)
    float q = 0.7071f;               ///< resonance
};

/// A sine modulation: vibrato depth in semitones, tremolo depth as a fraction of the level.
struct Modulation {
    float rate = 0;  ///< Hz
    float depth = 0;
};

/// One voice of a recipe.
struct SoundLayer {
    Waveform wave = Waveform::Sine;  ///< required in files
    float start = 0;                 ///< seconds into the sound
    float duration = 0;              ///< seconds the envelope is held before its release
    float gain = 1;                  ///< level before the mix is normalised
    /// Oscillator pitch in Hz; for noise, the rate at which a new random value is drawn (0: every sample).
    float frequency = 0;
    std::optional<float> frequencyEnd;  ///< pitch reached after `sweepTime`
    float sweepTime = 0;                ///< seconds of the pitch sweep; 0: the layer's duration
    SweepCurve sweep = SweepCurve::Exponential;
    float duty = 0.5f;  ///< square wave: fraction of the period spent high
    float drive = 1;    ///< > 1: soft saturation, close to tanh(drive·x) / tanh(drive)
    Envelope envelope;
    std::optional<SoundFilter> filter;  ///< none: the raw oscillator
    Modulation vibrato;                 ///< depth in semitones
    Modulation tremolo;                 ///< depth 0..1

    /// Seconds from the layer's start to the end of its release.
    [[nodiscard]] float span() const { return duration + envelope.release; }
};

/// A feedback echo: each repeat `delay` seconds after the last, `feedback` times as loud.
struct Echo {
    float delay = 0;
    float feedback = 0.3f;
    float mix = 0.5f;  ///< level of the first repeat against the dry sound
};

/// A whole sound: layers mixed, echoed and normalised.
struct SoundRecipe {
    int sampleRate = 44100;  ///< frames per second of the rendered clip
    std::uint64_t seed = 1;  ///< feeds every noise layer (each from its own stream)
    float peak = 0.9f;       ///< loudest sample of the rendered sound
    /// Seconds; 0: until the last layer's release ends (plus the echo's tail).
    float duration = 0;
    std::vector<SoundLayer> layers;  ///< 1 to 64
    std::optional<Echo> echo;        ///< none: dry
};

/// Reads a recipe. On any fault logs one error naming `file` and the field ("layers[1].envelope.decay")
/// and returns nothing: unknown fields, wrong types and values out of range are all faults.
[[nodiscard]] std::optional<SoundRecipe> parseSoundRecipe(std::string_view json, std::string_view file,
                                                          Log& log);

}  // namespace pavouk
