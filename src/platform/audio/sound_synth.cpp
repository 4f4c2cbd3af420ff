/*
 * Renders a recipe into one mono buffer. renderSoundRecipe sizes the buffer with recipeLength,
 * lets renderLayer add each layer to it, then applies the echo and finally scales the result to
 * the requested peak. Inside a layer a sample passes from oscillator to filter, then envelope and
 * tremolo, drive and gain, so the drive reacts to the level the envelope has reached. Phase,
 * filter memory, modulators and random stream belong to a single layer; layers meet in the sum and
 * the final scaling.
 */
#include "audio/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/random.h"

namespace pavouk {
namespace {

constexpr double kTau = 2 * std::numbers::pi;
constexpr float kEchoFloor = 1e-3f;  // repeats quieter than this are cut off

// Removes most of the aliasing of a hard edge (square and saw); `t` is the phase, `dt` the step.
double polyBlep(double t, double dt) {
    // Just after the edge the correction runs from -1 at t = 0 to 0 at t = dt; the branch below
    // mirrors it before the edge. At phase 0 a saw is -1, and subtracting -1 gives 0, the middle
    // of its jump. With dt = 0 neither branch is taken, so nothing divides by 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Whole-number curves (the usual ones) multiply instead of calling pow for every sample.
float power(float base, float exponent) {
    if (exponent == std::floor(exponent) && exponent >= 1 && exponent <= 8) {
        float r = base;
        for (int i = 1; i < static_cast<int>(exponent); ++i) r *= base;
        return r;
    }
    return std::pow(base, exponent);
}

// Example: from 1 to 0.5 with curve 2, halfway gives shaped = 1 - 0.25 = 0.75 and a level of
// 0.625, where a linear fall would be at 0.75. The clamp holds the end level past x = 1 and keeps
// a negative base out of pow, which gives NaN for fractional exponents.
float fall(float from, float to, float x, float curve) {
    const float shaped = 1 - power(1 - std::clamp(x, 0.0f, 1.0f), curve);
    return from + (to - from) * shaped;
}

// A rational soft clip close to tanh (and as smooth), at a fraction of its cost.
double softClip(double x) {
    // The fraction below reaches exactly 1 at x = 3 (3 * 36 / 108), so the limits join it without
    // a step.
    if (x <= -3) return -1;
    if (x >= 3) return 1;
    return x * (27 + x * x) / (27 + 9 * x * x);
}

// `gate` is the time at which the release begins. The release starts from held(gate), the level
// really reached, not from `sustain`: with an attack of 1 s and a gate of 0.5 s it falls from 0.5.
// The strict comparisons skip an attack or decay of 0 before it could be divided by.
float envelopeAt(const Envelope& e, float gate, float t) {
    auto held = [&](float u) {
        if (u < e.attack) return u / e.attack;
        if (u < e.attack + e.decay) return fall(1, e.sustain, (u - e.attack) / e.decay, e.curve);
        return e.sustain;
    };
    if (t < gate) return held(t);
    if (e.release <= 0) return 0;
    return fall(held(gate), 0, (t - gate) / e.release, e.curve);
}

// RBJ cookbook biquad, transposed direct form II.
class Biquad {
public:
    // Replaces the coefficients but leaves z1_ and z2_ alone, so a sweep can call this in
    // mid-sound without restarting the filter. The cutoff is held below half the sample rate: at
    // 8000 Hz, 20000 becomes 3600.
    void set(FilterType type, double cutoff, double q, double rate) {
        const double w = kTau * std::clamp(cutoff, 10.0, 0.45 * rate) / rate;
        const double c = std::cos(w), alpha = std::sin(w) / (2 * q);
        double b0, b1, b2;
        switch (type) {
            case FilterType::Lowpass:
                b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
                break;
            case FilterType::Highpass:
                b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
                break;
            default:
                b0 = alpha, b1 = 0, b2 = -alpha;
                break;  // band-pass, 0 dB at the centre
        }
        const double a0 = 1 + alpha;
        b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = -2 * c / a0, a2_ = (1 - alpha) / a0;
    }
    double run(double x) {
        const double y = b0_ * x + z1_;
        // Needs the old z2_, so it must come before the next line.
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

// A slow sine turned a little further each sample (a rotation, not a sin call per sample).
class Lfo {
public:
    Lfo(double hz, double rate)
        : stepCos_(std::cos(kTau * hz / rate)), stepSin_(std::sin(kTau * hz / rate)) {}
    [[nodiscard]] double sin() const { return s_; }
    [[nodiscard]] double cos() const { return c_; }
    void step() {
        // Held in a local because the next line still needs the old c_.
        const double c = c_ * stepCos_ - s_ * stepSin_;
        s_ = s_ * stepCos_ + c_ * stepSin_;
        c_ = c;
        if (++n_ % 4096 == 0) {  // keep it on the unit circle despite rounding
            const double r = std::sqrt(c_ * c_ + s_ * s_);
            c_ /= r, s_ /= r;
        }
    }

private:
    double stepCos_, stepSin_;
    double c_ = 1, s_ = 0;
    std::size_t n_ = 0;
};

// Exponential means equal ratios in equal times: halfway from 200 to 800 is 400, not 500. That
// form needs `from` above 0.
double sweepAt(double from, double to, double x, SweepCurve curve) {
    x = std::clamp(x, 0.0, 1.0);
    return curve == SweepCurve::Linear ? from + (to - from) * x : from * std::pow(to / from, x);
}

void renderLayer(const SoundLayer& l, double rate, Random& rng, std::vector<float>& out) {
    const auto first = static_cast<std::size_t>(std::lround(l.start * rate));
    // Without this test the unsigned subtraction below would wrap for a layer starting past the
    // end. A layer that merely runs past it is cut short.
    if (first >= out.size()) return;
    const std::size_t count =
        std::min(out.size() - first, static_cast<std::size_t>(std::ceil(l.span() * rate)));
    const double sweepTime = l.sweepTime > 0 ? l.sweepTime : l.duration;
    const double nyquistish = 0.49 * rate;
    // The sweep moves by a constant step or factor per sample rather than a pow per sample.
    const auto sweepSamples = static_cast<std::size_t>(std::max(1.0, sweepTime * rate));
    const double end = l.frequencyEnd.value_or(l.frequency);
    // Going from 200 to 800 over 4 samples, the exponential factor is 4^(1/4), about 1.414: 200,
    // 283, 400, 566, 800. The floor of 1e-9 avoids dividing by 0 for noise without a frequency.
    const double sweepStep =
        l.sweep == SweepCurve::Linear
            ? (end - l.frequency) / static_cast<double>(sweepSamples)
            : std::pow(end / std::max<double>(l.frequency, 1e-9), 1.0 / static_cast<double>(sweepSamples));
    // Scales the clipped signal so that an input of 1 still comes out as 1: with a drive of 2,
    // softClip gives about 0.984 and is divided by the same.
    const double driveNorm = l.drive > 1 ? softClip(l.drive) : 1;
    double swept = l.frequency;
    Lfo vibrato(l.vibrato.rate, rate), tremolo(l.tremolo.rate, rate);
    // holdPhase starts at 1 so that the first noise sample draws a value instead of playing the 0
    // in `held`.
    double phase = 0, holdPhase = 1, held = 0;
    Biquad filter;
    constexpr std::size_t kFilterEvery = 16;  // a cutoff sweep recomputes coefficients this often

    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        double f = swept;
        // `f` was copied first, so sample 0 has the starting pitch. Assigning `end` outright stops
        // the rounding of the repeated steps and holds the pitch from there on.
        if (l.frequencyEnd)
            swept = i + 1 >= sweepSamples           ? end
                    : l.sweep == SweepCurve::Linear ? swept + sweepStep
                                                    : swept * sweepStep;
        if (l.vibrato.depth > 0) f *= std::exp2(l.vibrato.depth / 12.0 * vibrato.sin());
        f = std::clamp(f, 0.0, nyquistish);
        const double dt = f / rate;

        double v = 0;
        switch (l.wave) {
            case Waveform::Sine:
                v = std::sin(kTau * phase);
                break;
            case Waveform::Square:
                v = phase < l.duty ? 1 : -1;
                // A square has two edges: the rise at phase 0 and the fall at `duty`. The fmod
                // shifts the phase so that the fall also lies at 0, with the opposite sign.
                v += polyBlep(phase, dt) - polyBlep(std::fmod(phase + 1 - l.duty, 1.0), dt);
                break;
            case Waveform::Saw:
                v = 2 * phase - 1 - polyBlep(phase, dt);
                break;
            case Waveform::Triangle:
                v = 4 * std::abs(phase - 0.5) - 1;
                break;
            case Waveform::Noise:
                // At 11025 Hz and a 44100 Hz sample rate dt is 0.25, so a value is held for four
                // samples. A frequency of 0 adds 1 each time and draws for every sample.
                holdPhase += f > 0 ? dt : 1;
                if (holdPhase >= 1) {
                    holdPhase -= std::floor(holdPhase);
                    held = 2.0 * Random::unitFromBits(static_cast<std::uint32_t>(rng.next() >> 40)) - 1;
                }
                v = held;
                break;
        }
        vibrato.step();
        tremolo.step();
        phase += dt;
        phase -= std::floor(phase);

        if (l.filter) {
            // True for i = 0, so the coefficients are set before the first run().
            if (i % kFilterEvery == 0) {
                const double cutoff = l.filter->cutoffEnd ? sweepAt(l.filter->cutoff, *l.filter->cutoffEnd,
                                                                    t / l.span(), SweepCurve::Exponential)
                                                          : l.filter->cutoff;
                filter.set(l.filter->type, cutoff, l.filter->q, rate);
            }
            v = filter.run(v);
        }
        double level = envelopeAt(l.envelope, l.duration, static_cast<float>(t));
        // The factor moves between 1 and 1 - depth: a depth of 0.4 swings between full level and
        // 0.6 and adds no loudness.
        if (l.tremolo.depth > 0) level *= 1 - l.tremolo.depth * (0.5 - 0.5 * tremolo.cos());
        v *= level;
        if (l.drive > 1) v = softClip(l.drive * v) / driveNorm;
        out[first + i] += static_cast<float>(v * l.gain);
    }
}

float echoTail(const SoundRecipe& r) {
    if (!r.echo || r.echo->mix <= 0) return 0;
    const float fb = r.echo->feedback;
    // Repeat n has level mix * feedback^(n-1). With mix 0.5 and feedback 0.3 the logarithms give
    // 5.16, rounded up to 6, plus 1: 7 repeats. A mix already under the floor gives a count below
    // 1, which the max() below raises to 1.
    const int repeats =
        fb > 0 ? static_cast<int>(std::ceil(std::log(kEchoFloor / r.echo->mix) / std::log(fb))) + 1 : 1;
    return r.echo->delay * static_cast<float>(std::max(repeats, 1));
}

}  // namespace

float recipeLength(const SoundRecipe& recipe) {
    // An explicit duration wins, even when it cuts off layers or the echo.
    if (recipe.duration > 0) return recipe.duration;
    float end = 0;
    for (const auto& l : recipe.layers) end = std::max(end, l.start + l.span());
    return end + echoTail(recipe);
}

AudioClip renderSoundRecipe(const SoundRecipe& recipe, std::string name) {
    AudioClip clip;
    clip.name = std::move(name);
    clip.channels = 1;
    clip.frequency = recipe.sampleRate;
    const double rate = recipe.sampleRate;
    std::vector<float> mix(static_cast<std::size_t>(std::ceil(recipeLength(recipe) * rate)), 0.0f);

    for (std::size_t i = 0; i < recipe.layers.size(); ++i) {
        // Each layer draws from its own stream, so editing one layer leaves the others' noise alone.
        Random rng(recipe.seed * 0x9E3779B97F4A7C15ull + i + 1);
        renderLayer(recipe.layers[i], rate, rng, mix);
    }

    if (recipe.echo && recipe.echo->mix > 0) {
        // At least one sample, as with 0 wet[n] would be computed from itself.
        const auto delay = static_cast<std::size_t>(std::max(1l, std::lround(recipe.echo->delay * rate)));
        std::vector<float> wet(mix.size(), 0.0f);
        // Must run forwards, since each value feeds a later one. A single sample of 1 with
        // feedback 0.3 gives 1, then 0.3, then 0.09, each one delay apart. `mix` has to stay dry
        // until this loop is done.
        for (std::size_t n = delay; n < mix.size(); ++n)
            wet[n] = mix[n - delay] + recipe.echo->feedback * wet[n - delay];
        for (std::size_t n = 0; n < mix.size(); ++n) mix[n] += recipe.echo->mix * wet[n];
    }

    float peak = 0;
    for (float s : mix) peak = std::max(peak, std::fabs(s));
    if (peak > 0)
        for (float& s : mix) s *= recipe.peak / peak;
    clip.samples = std::move(mix);
    return clip;
}

}  // namespace pavouk
