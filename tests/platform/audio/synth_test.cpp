// The synthesiser: envelopes, sweeps, filters, noise, echo and repeatability.

#include <gtest/gtest.h>

#include "audio/sound_synth.h"
#include "audio_world.h"

namespace pavouk::testing {
namespace {

// The recipes below leave their sample rate at the default; 1.0f / kRate serves as a tolerance of
// one sample when lengths are compared.
constexpr int kRate = 44100;

// Leaves the envelope at its defaults; tests that depend on exact levels or lengths replace it.
SoundLayer sine(float hz, float duration) {
    SoundLayer l;
    l.wave = Waveform::Sine;
    l.frequency = hz;
    l.duration = duration;
    return l;
}

// With a curve of 1 the segments are straight lines, so expected levels follow by simple
// proportion.
Envelope adsr(float attack, float decay, float sustain, float release) {
    Envelope e;
    e.attack = attack, e.decay = decay, e.sustain = sustain, e.release = release, e.curve = 1;
    return e;
}

SoundFilter filterOf(FilterType type, float cutoff) {
    SoundFilter f;
    f.type = type, f.cutoff = cutoff;
    return f;
}

// Rendering scales the finished mix so that its loudest sample equals the peak. Absolute loudness
// is therefore lost, and tests compare levels within one clip.
SoundRecipe recipeOf(std::vector<SoundLayer> layers, float peak = 1) {
    SoundRecipe r;
    r.peak = peak;
    r.layers = std::move(layers);
    return r;
}

/// Largest magnitude within ±2.5 ms of `t`.
float levelAt(const AudioClip& c, float t) {
    // At 44100 Hz half is 110 samples, so the window spans about five cycles of a 1000 Hz tone and
    // is sure to catch a crest. The loop bounds clip it to the samples that exist.
    const long mid = std::lround(t * c.frequency), half = c.frequency / 400;
    float p = 0;
    for (long i = std::max(0l, mid - half); i < std::min<long>(mid + half, c.frames()); ++i)
        p = std::max(p, std::fabs(c.samples[i]));
    return p;
}

/// Pitch from upward zero crossings within ±10 ms of `t`.
float pitchAt(const AudioClip& c, float t) {
    // The window is 20 ms wide, so one crossing is worth 50 Hz, and callers allow 60 to absorb a
    // miscount of one. The divisor is the full width even if the loop is clipped, so t must lie at
    // least 10 ms from either end.
    const long mid = std::lround(t * c.frequency), half = c.frequency / 100;
    int crossings = 0;
    for (long i = std::max(1l, mid - half); i < std::min<long>(mid + half, c.frames()); ++i)
        crossings += c.samples[i - 1] < 0 && c.samples[i] >= 0;
    return crossings / (2 * half / float(c.frequency));
}

/// Mean squared first difference over mean square: grows with the share of high frequencies.
float brightness(const std::vector<float>& s) {
    // Neighbouring samples of white noise are independent, which makes the ratio 2; a slowly
    // changing signal comes near 0 and one that flips sign every sample near 4. The signal must
    // not be all zeros, as the energy is the divisor.
    double diff = 0, energy = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        diff += double(s[i] - s[i - 1]) * (s[i] - s[i - 1]), energy += s[i] * s[i];
    return static_cast<float>(diff / energy);
}

TEST(Synth, EnvelopeShapesTheLevel) {
    SoundLayer l = sine(1000, 0.4f);
    l.envelope = adsr(0.1f, 0.1f, 0.5f, 0.2f);
    const AudioClip c = renderSoundRecipe(recipeOf({l}));
    EXPECT_NEAR(c.length(), 0.6f, 1.0f / kRate);
    struct Point {
        float t, level;
    };
    // Attack to 0.1 s, decay to 0.2 s, hold to 0.4 s, release to 0.6 s. At 0.15 s the level is
    // halfway from 1 to 0.5, or 0.75; at 0.598 s it is 0.5 * 0.002 / 0.2 = 0.005. Taking the
    // loudest sample in the window reads up to 0.025 high on the attack, hence the 0.03.
    for (const Point p :
         {Point{0.05f, 0.5f}, {0.1f, 1}, {0.15f, 0.75f}, {0.3f, 0.5f}, {0.5f, 0.25f}, {0.598f, 0.005f}})
        EXPECT_NEAR(levelAt(c, p.t), p.level, 0.03f) << "at " << p.t << " s";
    EXPECT_FLOAT_EQ(c.peak(), 1);
}

TEST(Synth, ReleaseStartsFromWhereAShortNoteGot) {
    SoundLayer l = sine(1000, 0.05f);  // ends halfway up the attack
    l.envelope = adsr(0.1f, 0, 1, 0.1f);
    // Has no effect on the result, since the peak scaling cancels it; the ratio below depends on
    // the envelope alone.
    l.gain = 0.5f;
    SoundRecipe r = recipeOf({l});
    r.peak = 1;
    const AudioClip c = renderSoundRecipe(r);
    // Windows take their loudest edge: 0.0275 in the attack against 0.0975, just before halfway down.
    EXPECT_NEAR(levelAt(c, 0.1f) / levelAt(c, 0.025f), 0.2625f / 0.275f, 0.02f);
}

TEST(Synth, PitchSweepsExponentiallyOrLinearly) {
    SoundLayer l = sine(200, 1);
    l.frequencyEnd = 800;
    l.envelope.release = 0;
    const AudioClip expo = renderSoundRecipe(recipeOf({l}));
    l.sweep = SweepCurve::Linear;
    const AudioClip lin = renderSoundRecipe(recipeOf({l}));
    // The pitch rises by a factor of 4 over the second. Exponentially, the midpoint is 200 * 2 =
    // 400 Hz; linearly it is the average, 500 Hz. The tolerance of 60 is small enough to tell the
    // two apart.
    EXPECT_NEAR(pitchAt(expo, 0.05f), 200 * std::pow(4.0f, 0.05f), 60);
    EXPECT_NEAR(pitchAt(expo, 0.5f), 400, 60);
    EXPECT_NEAR(pitchAt(lin, 0.5f), 500, 60);
    EXPECT_NEAR(pitchAt(expo, 0.95f), 800 * std::pow(4.0f, -0.05f), 60);
}

TEST(Synth, FiltersShapeNoise) {
    SoundLayer noise;
    noise.wave = Waveform::Noise;
    noise.duration = 0.5f;
    const float raw = brightness(renderSoundRecipe(recipeOf({noise})).samples);
    noise.filter = filterOf(FilterType::Lowpass, 500);
    const float low = brightness(renderSoundRecipe(recipeOf({noise})).samples);
    noise.filter = filterOf(FilterType::Highpass, 8000);
    const float high = brightness(renderSoundRecipe(recipeOf({noise})).samples);
    EXPECT_NEAR(raw, 2, 0.1f) << "white noise";
    EXPECT_LT(low, 0.05f * raw);
    EXPECT_GT(high, 1.3f * raw);
}

TEST(Synth, NoiseWithAFrequencyHoldsEachValue) {
    SoundLayer noise;
    noise.wave = Waveform::Noise;
    noise.frequency = 1000;
    noise.duration = 1;
    // A flat envelope keeps held samples exactly equal; a ramp would alter every one and spoil the
    // count of changes.
    noise.envelope = adsr(0, 0, 1, 0);
    const AudioClip c = renderSoundRecipe(recipeOf({noise}));
    int changes = 0;
    for (std::size_t i = 1; i < c.frames(); ++i) changes += c.samples[i] != c.samples[i - 1];
    // For noise the frequency is the number of new values per second, so one second holds about
    // 1000 steps.
    EXPECT_NEAR(changes, 1000, 2);
}

TEST(Synth, EchoRepeatsFainterEachTime) {
    SoundLayer click = sine(2000, 0.01f);
    click.envelope = adsr(0.001f, 0, 1, 0.001f);
    SoundRecipe r = recipeOf({click});
    r.echo = Echo{0.1f, 0.5f, 0.5f};
    const AudioClip c = renderSoundRecipe(r);
    const float dry = levelAt(c, 0.005f);
    // Each repeat is measured 5 ms in, the same spot as the dry click, and is half as loud as the
    // one before: 0.5, then 0.25.
    EXPECT_NEAR(levelAt(c, 0.105f) / dry, 0.5f, 0.02f);
    EXPECT_NEAR(levelAt(c, 0.205f) / dry, 0.25f, 0.02f);
    EXPECT_NEAR(levelAt(c, 0.055f), 0, 1e-6f) << "silence between repeats";
    EXPECT_NEAR(c.length(), recipeLength(r), 1.0f / kRate);
    // With halving repeats, falling below 0.002 takes at least nine of them (1/512 is about
    // 0.00195), so the clip must run on well past the click.
    EXPECT_LT(levelAt(c, c.length() - 0.095f) / dry, 2e-3f)
        << "the tail is long enough for the repeats to die";
}

TEST(Synth, SameRecipeSameSamplesAndSeedChangesNoise) {
    SoundLayer noise;
    noise.wave = Waveform::Noise;
    noise.duration = 0.2f;
    SoundRecipe r = recipeOf({noise, sine(300, 0.2f)}, 0.8f);
    r.seed = 5;
    const AudioClip a = renderSoundRecipe(r), b = renderSoundRecipe(r);
    // Exact equality: the noise must come from the recipe's seed alone and not from state left by
    // an earlier render.
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_FLOAT_EQ(a.peak(), 0.8f);
    r.seed = 6;
    EXPECT_NE(renderSoundRecipe(r).samples, a.samples);
}

TEST(Synth, EveryWaveformSoundsAtItsPitch) {
    for (Waveform wave : {Waveform::Sine, Waveform::Square, Waveform::Saw, Waveform::Triangle}) {
        SoundLayer l = sine(441, 0.5f);
        l.wave = wave;
        const AudioClip c = renderSoundRecipe(recipeOf({l}));
        // At 441 Hz a cycle is 100 samples, so the window holds almost nine cycles and the count
        // stays within one crossing of the true pitch.
        EXPECT_NEAR(pitchAt(c, 0.25f), 441, 60) << static_cast<int>(wave);
        EXPECT_FLOAT_EQ(c.peak(), 1) << static_cast<int>(wave);
    }
}

}  // namespace
}  // namespace pavouk::testing
