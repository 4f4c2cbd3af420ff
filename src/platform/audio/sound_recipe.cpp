/*
 * Turns JSON text into a SoundRecipe, refusing unknown fields, wrong types and values out of
 * range. parseSoundRecipe walks the document from the top and hands nested objects to the read
 * functions, which share one Reader holding the fault flag. A fault does not unwind anything: the
 * read returns some usable value and the walk mostly carries on. The flag is tested before the
 * recipe is returned, so values read after a fault do not reach the caller.
 */
#include "audio/sound_recipe.h"

#include <array>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "core/json_file.h"
#include "core/log.h"

namespace pavouk {
namespace {

using Json = nlohmann::json;

// Limits start, duration and sweep time separately, not their sum: a layer starting at 30 s, held
// for 30 s and released over 10 s ends at 70 s.
constexpr float kMaxSeconds = 30;
constexpr std::size_t kMaxLayers = 512;  // a music loop is a few hundred notes

std::string join(std::initializer_list<std::string_view> names) {
    std::string out;
    for (auto n : names) out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}

// Walks a recipe, remembering only the first fault: one clear line is worth more than a cascade.
class Reader {
public:
    // Keeps a view of the file name and a reference to the log, so both must outlive the Reader.
    Reader(std::string_view file, Log& log) : file_(file), log_(log) {}

    [[nodiscard]] bool failed() const { return failed_; }

    // Later calls return without logging, so callers need not check after each read. The order of
    // the reads therefore decides which fault is reported.
    void fail(std::string_view where, std::string_view what) {
        if (failed_) return;
        failed_ = true;
        log_.error("AUDIO: ", file_, ": ", where, ": ", what, "; the sound stays silent");
    }

    // Builds the path shown in messages: "layers[1].envelope" and "decay" give
    // "layers[1].envelope.decay". An empty `where` stands for the top level and gives the key
    // alone.
    static std::string at(std::string_view where, std::string_view key) {
        return where.empty() ? std::string(key) : cat(where, ".", key);
    }

    /// Rejects keys outside `known`.
    bool object(const Json& j, std::string_view where, std::initializer_list<std::string_view> known) {
        // Callers give up on the object when this returns false, so the field reads that follow it
        // run on a real object.
        if (!j.is_object()) {
            fail(where.empty() ? "the file" : where, cat("expected an object, got ", jsonTypeName(j)));
            return false;
        }
        for (const auto& [key, value] : j.items()) {
            bool ok = false;
            for (auto k : known) ok = ok || k == key;
            if (!ok) {
                fail(at(where, key), cat("unknown field (known: ", join(known), ")"));
                return false;
            }
        }
        return true;
    }

    /// A number in [lo, hi]; `fallback` when absent, a fault when absent and required.
    float number(const Json& obj, std::string_view where, std::string_view key, float fallback, float lo,
                 float hi, bool required = false) {
        const auto it = obj.find(key);
        if (it == obj.end()) {
            // The fallback is returned without a range check. A required "duration" passes 0,
            // below its own lower limit, which does no harm because the fault discards the recipe.
            if (required) fail(at(where, key), cat("missing (a number from ", lo, " to ", hi, ")"));
            return fallback;
        }
        if (!it->is_number()) {
            fail(at(where, key), cat("expected a number from ", lo, " to ", hi, ", got ", jsonTypeName(*it)));
            return fallback;
        }
        // The range is tested on the double, before narrowing, so a value such as 1e300 is refused
        // instead of being converted to a float that cannot hold it.
        const double v = it->get<double>();
        if (!(v >= lo && v <= hi)) {
            fail(at(where, key), cat("expected a number from ", lo, " to ", hi, ", got ", v));
            return fallback;
        }
        return static_cast<float>(v);
    }

    // Keeps "absent" apart from every number, which a fallback could not do. `lo` is passed on as
    // the fallback merely to have something to return after a fault. A field set to null counts as
    // present and fails as a wrong type.
    std::optional<float> optionalNumber(const Json& obj, std::string_view where, std::string_view key,
                                        float lo, float hi) {
        if (!obj.contains(key)) return std::nullopt;
        return number(obj, where, key, lo, lo, hi);
    }

    // Looks a name up in a table by exact, case-sensitive match. An empty `fallback` makes the
    // field required. After a fault the table's first value is returned, so a table must have at
    // least one entry.
    template <class E, std::size_t N>
    E choice(const Json& obj, std::string_view where, std::string_view key,
             const std::array<std::pair<std::string_view, E>, N>& names, std::optional<E> fallback) {
        std::string known;
        for (const auto& [n, e] : names) known += (known.empty() ? "\"" : ", \"") + std::string(n) + "\"";
        const auto it = obj.find(key);
        if (it == obj.end()) {
            if (!fallback) fail(at(where, key), cat("missing (one of ", known, ")"));
            return fallback.value_or(names[0].second);
        }
        if (it->is_string()) {
            const auto& s = it->get_ref<const std::string&>();
            for (const auto& [n, e] : names)
                if (n == s) return e;
            fail(at(where, key), cat("\"", s, "\" is not one of ", known));
        } else {
            fail(at(where, key), cat("expected one of ", known, ", got ", jsonTypeName(*it)));
        }
        return names[0].second;
    }

private:
    std::string_view file_;
    Log& log_;
    bool failed_ = false;
};

// The order shows in two places: error messages list the names this way, and the first entry is
// what choice() returns after a fault.
constexpr std::array kWaves{
    std::pair{std::string_view("sine"), Waveform::Sine},
    std::pair{std::string_view("square"), Waveform::Square},
    std::pair{std::string_view("saw"), Waveform::Saw},
    std::pair{std::string_view("triangle"), Waveform::Triangle},
    std::pair{std::string_view("noise"), Waveform::Noise},
};
constexpr std::array kFilters{
    std::pair{std::string_view("lowpass"), FilterType::Lowpass},
    std::pair{std::string_view("highpass"), FilterType::Highpass},
    std::pair{std::string_view("bandpass"), FilterType::Bandpass},
};
constexpr std::array kSweeps{
    std::pair{std::string_view("exponential"), SweepCurve::Exponential},
    std::pair{std::string_view("linear"), SweepCurve::Linear},
};

// Each field is passed as its own fallback, so the defaults live in the Envelope struct alone:
// without "attack" it stays at 0.002.
Envelope readEnvelope(Reader& r, const Json& j, const std::string& where) {
    Envelope e;
    if (!r.object(j, where, {"attack", "decay", "sustain", "release", "curve"})) return e;
    e.attack = r.number(j, where, "attack", e.attack, 0, 10);
    e.decay = r.number(j, where, "decay", e.decay, 0, 10);
    e.sustain = r.number(j, where, "sustain", e.sustain, 0, 1);
    e.release = r.number(j, where, "release", e.release, 0, 10);
    e.curve = r.number(j, where, "curve", e.curve, 0.1f, 20);
    return e;
}

// A filter is optional, but once given it must name its type and cutoff. The lower limit on q
// keeps it above 0, because the filter's coefficients are computed by dividing by it.
SoundFilter readFilter(Reader& r, const Json& j, const std::string& where) {
    SoundFilter f;
    if (!r.object(j, where, {"type", "cutoff", "cutoffEnd", "q"})) return f;
    f.type = r.choice(j, where, "type", kFilters, std::optional<FilterType>{});
    f.cutoff = r.number(j, where, "cutoff", f.cutoff, 10, 20000, true);
    f.cutoffEnd = r.optionalNumber(j, where, "cutoffEnd", 10, 20000);
    f.q = r.number(j, where, "q", f.q, 0.1f, 30);
    return f;
}

// Rate and depth are both required, so half a modulation is a fault. The depth limit comes from
// the caller because the units differ: 24 semitones for vibrato, 1 (the full level) for tremolo.
Modulation readModulation(Reader& r, const Json& j, const std::string& where, float maxDepth) {
    Modulation m;
    if (!r.object(j, where, {"rate", "depth"})) return m;
    m.rate = r.number(j, where, "rate", 0, 0, 200, true);
    m.depth = r.number(j, where, "depth", 0, 0, maxDepth, true);
    return m;
}

SoundLayer readLayer(Reader& r, const Json& j, const std::string& where) {
    SoundLayer l;
    if (!r.object(j, where,
                  {"wave", "start", "duration", "gain", "frequency", "frequencyEnd", "sweepTime", "sweep",
                   "duty", "drive", "envelope", "filter", "vibrato", "tremolo"}))
        return l;
    // Read before "frequency", whose lower limit and required flag depend on the wave. A faulty
    // wave comes back as Sine, which may make a missing frequency a second fault, but that one is
    // not logged.
    l.wave = r.choice(j, where, "wave", kWaves, std::optional<Waveform>{});
    l.start = r.number(j, where, "start", 0, 0, kMaxSeconds);
    l.duration = r.number(j, where, "duration", 0, 0.001f, kMaxSeconds, true);
    l.gain = r.number(j, where, "gain", 1, 0, 10);
    // Noise needs no pitch; every other wave does.
    l.frequency = r.number(j, where, "frequency", 0, l.wave == Waveform::Noise ? 0.0f : 1.0f, 20000,
                           l.wave != Waveform::Noise);
    // The lower limit of 1 Hz keeps the end above 0, as an exponential sweep works with the ratio
    // of end to start.
    l.frequencyEnd = r.optionalNumber(j, where, "frequencyEnd", 1, 20000);
    l.sweepTime = r.number(j, where, "sweepTime", 0, 0, kMaxSeconds);
    l.sweep = r.choice(j, where, "sweep", kSweeps, std::optional{SweepCurve::Exponential});
    l.duty = r.number(j, where, "duty", l.duty, 0.01f, 0.99f);
    l.drive = r.number(j, where, "drive", l.drive, 1, 50);
    // `j` is const here, and the const operator[] of nlohmann::json must not be given a missing
    // key, so contains() has to come first. The same holds for the three lines below.
    if (j.contains("envelope")) l.envelope = readEnvelope(r, j["envelope"], Reader::at(where, "envelope"));
    if (j.contains("filter")) l.filter = readFilter(r, j["filter"], Reader::at(where, "filter"));
    if (j.contains("vibrato")) l.vibrato = readModulation(r, j["vibrato"], Reader::at(where, "vibrato"), 24);
    if (j.contains("tremolo")) l.tremolo = readModulation(r, j["tremolo"], Reader::at(where, "tremolo"), 1);
    // Noise may have a frequency of 0, and an exponential sweep multiplies the pitch step by step,
    // so from 0 it would stay at 0 until the sweep's end. The rule covers linear sweeps as well.
    if (!r.failed() && l.wave == Waveform::Noise && l.frequencyEnd && l.frequency <= 0)
        r.fail(Reader::at(where, "frequencyEnd"), "a noise sweep needs a starting \"frequency\" too");
    return l;
}

}  // namespace

std::optional<SoundRecipe> parseSoundRecipe(std::string_view json, std::string_view file, Log& log) {
    Reader r(file, log);
    JsonError error;
    std::optional<Json> parsed = parseJson(json, error);
    if (!parsed) {
        r.fail("the file", error.text());
        return std::nullopt;
    }
    Json& j = *parsed;
    SoundRecipe recipe;
    if (!r.object(j, "", {"description", "sampleRate", "seed", "peak", "duration", "layers", "echo"}))
        return std::nullopt;
    // `j` is not const, so operator[] on a missing key would insert a null. Asking contains()
    // first keeps the document as it was parsed.
    if (j.contains("description") && !j["description"].is_string())
        r.fail("description", cat("expected a string, got ", jsonTypeName(j["description"])));
    recipe.sampleRate = static_cast<int>(r.number(j, "", "sampleRate", 44100, 8000, 96000));
    // The cast above would cut off a fraction, so it is refused here. This also refuses 44100.0,
    // which the parser stores as a floating-point number. A value that is no number at all has
    // already failed in number().
    if (j.contains("sampleRate") && j["sampleRate"].is_number() && !j["sampleRate"].is_number_integer())
        r.fail("sampleRate", "expected a whole number");
    if (j.contains("seed")) {
        // Read straight as 64 bits, since number() goes through a float, which holds whole numbers
        // exactly only up to 2^24. Both -1 and 1.5 fail this test.
        if (j["seed"].is_number_unsigned())
            recipe.seed = j["seed"].get<std::uint64_t>();
        else
            r.fail("seed", cat("expected a whole number of 0 or more, got ", jsonTypeName(j["seed"])));
    }
    recipe.peak = r.number(j, "", "peak", recipe.peak, 0.001f, 1);
    recipe.duration = r.number(j, "", "duration", 0, 0, kMaxSeconds);

    const auto layers = j.find("layers");
    if (layers == j.end()) {
        r.fail("layers", "missing (a list of at least one layer)");
    } else if (!layers->is_array() || layers->empty() || layers->size() > kMaxLayers) {
        r.fail("layers",
               cat("expected a list of 1 to ", kMaxLayers, " layers, got ",
                   layers->is_array() ? cat(layers->size(), " layers") : std::string(jsonTypeName(*layers))));
    } else {
        // Stops after the first faulty layer. The index goes into the path, so the fourth layer's
        // fields are reported under "layers[3]".
        for (std::size_t i = 0; i < layers->size() && !r.failed(); ++i)
            recipe.layers.push_back(readLayer(r, (*layers)[i], cat("layers[", i, "]")));
    }
    if (j.contains("echo") && !r.failed()) {
        Echo e;
        const Json& ej = j["echo"];
        if (r.object(ej, "echo", {"delay", "feedback", "mix"})) {
            e.delay = r.number(ej, "echo", "delay", 0, 0.001f, 2, true);
            // A limit below 1 makes each repeat quieter than the last, so the echo dies away, and
            // it keeps the logarithm used to work out the tail's length away from 0.
            e.feedback = r.number(ej, "echo", "feedback", e.feedback, 0, 0.95f);
            e.mix = r.number(ej, "echo", "mix", e.mix, 0, 1);
        }
        recipe.echo = e;
    }
    // The one gate for the faults noted since the top-level check: whatever was filled in after a
    // fault is dropped here.
    if (r.failed()) return std::nullopt;
    return recipe;
}

}  // namespace pavouk
