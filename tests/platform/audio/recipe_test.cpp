// Reading sound recipes: what a good one means, and that a bad one names its file and field.

#include <gtest/gtest.h>

#include "audio/sound_recipe.h"
#include "audio_world.h"

namespace pavouk::testing {
namespace {

// The first layer spells out its fields and the second gives only a wave and a duration, so values
// read from the second are the parser's defaults.
TEST(SoundRecipe, ReadsEveryFieldAndFillsDefaults) {
    Log log;
    LogCapture captured(log);
    const auto r = parseSoundRecipe(R"({
        "description": "test", "sampleRate": 22050, "seed": 7, "peak": 0.5, "duration": 1.5,
        "layers": [
          {"wave": "square", "frequency": 220, "frequencyEnd": 110, "sweep": "linear", "sweepTime": 0.2,
           "duty": 0.25, "drive": 2, "start": 0.1, "duration": 0.3, "gain": 0.7,
           "envelope": {"attack": 0.01, "decay": 0.1, "sustain": 0.5, "release": 0.2, "curve": 3},
           "filter": {"type": "bandpass", "cutoff": 800, "cutoffEnd": 2000, "q": 4},
           "vibrato": {"rate": 5, "depth": 0.5}, "tremolo": {"rate": 8, "depth": 0.3}},
          {"wave": "noise", "duration": 0.05}
        ],
        "echo": {"delay": 0.1}
    })",
                                    "sounds/full.json", log);
    // The parser explains a failure through the log, so its first line is printed here, with a
    // check for an empty log before indexing. An assertion that ends the test is needed because
    // everything below dereferences r.
    ASSERT_TRUE(r) << (captured.lines().empty() ? "" : captured.lines()[0].text);
    EXPECT_EQ(r->sampleRate, 22050);
    EXPECT_EQ(r->seed, 7u);
    EXPECT_FLOAT_EQ(r->peak, 0.5f);
    EXPECT_FLOAT_EQ(r->duration, 1.5f);
    ASSERT_EQ(r->layers.size(), 2u);
    const SoundLayer& a = r->layers[0];
    EXPECT_EQ(a.wave, Waveform::Square);
    EXPECT_EQ(a.sweep, SweepCurve::Linear);
    EXPECT_FLOAT_EQ(*a.frequencyEnd, 110);
    EXPECT_FLOAT_EQ(a.envelope.curve, 3);
    ASSERT_TRUE(a.filter);
    EXPECT_EQ(a.filter->type, FilterType::Bandpass);
    EXPECT_FLOAT_EQ(*a.filter->cutoffEnd, 2000);
    EXPECT_FLOAT_EQ(a.tremolo.depth, 0.3f);
    const SoundLayer& b = r->layers[1];
    EXPECT_EQ(b.frequency, 0) << "noise needs no pitch";
    EXPECT_FALSE(b.filter);
    EXPECT_FLOAT_EQ(b.envelope.sustain, 1);
    // The release comes on top of the duration. Reading it back from the layer keeps this check
    // true whatever the default release is; only the 0.05 s is fixed by the recipe.
    EXPECT_FLOAT_EQ(b.span(), 0.05f + b.envelope.release);
    ASSERT_TRUE(r->echo);
    // The recipe gives the echo a delay and nothing else, so 0.3 is the default feedback.
    EXPECT_FLOAT_EQ(r->echo->feedback, 0.3f);
    EXPECT_TRUE(captured.lines().empty());
}

// The message is compared as a prefix, so a row may stop early, as the "sinus" row does before the
// list of accepted names.
struct BadRecipe {
    const char* json;
    const char* message;  // what the one error line must say after the file name
};

const BadRecipe kBadRecipes[] = {
    {R"({"layers": [)", "the file: 1:13: not valid JSON"},
    {R"([1, 2])", "the file: expected an object, got an array"},
    {R"({})", "layers: missing"},
    {R"({"layers": []})", "layers: expected a list of 1 to 512 layers, got 0 layers"},
    {R"({"layers": {"wave": "sine"}})", "layers: expected a list of 1 to 512 layers, got an object"},
    {R"({"peek": 1, "layers": [{"wave": "noise", "duration": 1}]})", "peek: unknown field"},
    {R"({"layers": [{"wave": "sinus", "frequency": 1, "duration": 1}]})",
     "layers[0].wave: \"sinus\" is not one of"},
    {R"({"layers": [{"frequency": 100, "duration": 1}]})", "layers[0].wave: missing"},
    {R"({"layers": [{"wave": "noise"}]})", "layers[0].duration: missing"},
    {R"({"layers": [{"wave": "sine", "duration": 1}]})", "layers[0].frequency: missing"},
    {R"({"layers": [{"wave": "noise", "duration": 1}, {"wave": "saw", "frequency": "high", "duration": 1}]})",
     "layers[1].frequency: expected a number from 1 to 20000, got a string"},
    {R"({"layers": [{"wave": "noise", "duration": 1, "envelope": {"sustain": 3}}]})",
     "layers[0].envelope.sustain: expected a number from 0 to 1, got 3"},
    {R"({"layers": [{"wave": "noise", "duration": 1, "envelope": {"atack": 0.1}}]})",
     "layers[0].envelope.atack: unknown field"},
    {R"({"layers": [{"wave": "noise", "duration": 1, "filter": {"cutoff": 100}}]})",
     "layers[0].filter.type: missing"},
    {R"({"layers": [{"wave": "noise", "duration": 1, "filter": "lowpass"}]})",
     "layers[0].filter: expected an object, got a string"},
    {R"({"layers": [{"wave": "noise", "duration": 1, "frequencyEnd": 50}]})",
     "layers[0].frequencyEnd: a noise sweep needs a starting \"frequency\" too"},
    {R"({"seed": -3, "layers": [{"wave": "noise", "duration": 1}]})",
     "seed: expected a whole number of 0 or more"},
    {R"({"sampleRate": 44100.5, "layers": [{"wave": "noise", "duration": 1}]})",
     "sampleRate: expected a whole number"},
    {R"({"layers": [{"wave": "noise", "duration": 1}], "echo": {"mix": 0.5}})", "echo.delay: missing"},
    {R"({"layers": [{"wave": "noise", "duration": 40}]})",
     "layers[0].duration: expected a number from 0.001 to 30"},
};

TEST(SoundRecipe, MalformedRecipeLogsFileAndFieldAndStaysSilent) {
    TempDir dir;
    for (const BadRecipe& bad : kBadRecipes) {
        dir.write("sounds/bad.json", bad.json);
        // A new world for each row gives it its own log capture, so the count of one line below
        // belongs to this recipe alone even though the file name is reused.
        AudioWorld w(AudioDeviceMode::Silent, dir.path);
        AudioSource& s = w.source();
        s.clip = {"sounds/bad.json"};
        s.play();
        // The second call checks that a broken recipe is reported once, not on each attempt to
        // play it: two plays and two frames must still leave one line.
        s.play();
        w.frames(2);
        EXPECT_FALSE(s.isPlaying()) << bad.json;
        const auto lines = w.captured.lines();
        // Must end the test on a mismatch, since lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u) << bad.json;
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        const std::string expected = std::string("AUDIO: sounds/bad.json: ") + bad.message;
        // Searching backwards from position 0 can match only at the very start, so the result is 0
        // when the line begins with the expected text and npos otherwise.
        EXPECT_EQ(lines[0].text.rfind(expected, 0), 0u)
            << "got: " << lines[0].text << "\nwanted: " << expected;
    }
}

}  // namespace
}  // namespace pavouk::testing
