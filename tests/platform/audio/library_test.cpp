// The clip library: loading by content path, caching, and failures that are reported once.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "audio/wav_file.h"
#include "audio_world.h"
#include "core/world_internal.h"

namespace pavouk::testing {
namespace {

// The layer lasts 0.2 s, but the rendered clip is about 0.22 s long, which is the length the tests
// below expect.
constexpr const char* kRecipe = R"({"layers": [{"wave": "sine", "frequency": 300, "duration": 0.2}]})";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets its own content folder with one sound of each kind, and hands dir.path to
// AudioWorld as the content root.
struct LibraryTest : ::testing::Test {
    TempDir dir;
    void SetUp() override {
        dir.write("sounds/beep.json", kRecipe);
        // The upper-case extension checks that the kind is recognised in either case, and 16000 Hz
        // shows that a clip keeps its own rate.
        dir.write("sounds/tone.WAV", encodeWav(tone(0.3f, 440, 0.5f, 16000)));
        dir.write("music/tone.ogg", readFile(PAVOUK_AUDIO_TEST_DATA "/tone_stereo.ogg"));
    }
};

TEST_F(LibraryTest, LoadsEachKindOnceByContentPath) {
    AudioWorld w(AudioDeviceMode::Silent, dir.path);
    AudioLibrary& lib = w.audio.library();
    struct Case {
        const char* path;
        int channels, frequency;
        float length;
    };
    for (const Case c : {Case{"sounds/beep.json", 1, 44100, 0.22f}, Case{"sounds/tone.WAV", 1, 16000, 0.3f},
                         Case{"music/tone.ogg", 2, 22050, 0.5f}}) {
        const auto clip = lib.load(c.path);
        ASSERT_NE(clip, nullptr) << c.path;
        EXPECT_EQ(clip->channels, c.channels) << c.path;
        EXPECT_EQ(clip->frequency, c.frequency) << c.path;
        EXPECT_NEAR(clip->length(), c.length, 0.01f) << c.path;
        EXPECT_EQ(clip->name, c.path);
        // This compares pointers, so the second load must return the same clip and not an equal
        // copy.
        EXPECT_EQ(lib.load(c.path), clip) << "cached";
    }
    EXPECT_EQ(w.captured.lines().size(), 0u);
}

TEST_F(LibraryTest, MissingFileLogsOnceAndPlaysNothing) {
    AudioWorld w(AudioDeviceMode::Loopback, dir.path);
    w.audio.setCapture(true);
    // One source plays its own clip and the other a placed one-shot, so both ways of starting a
    // sound meet the missing file. Over three rounds that makes six tries and one log line.
    AudioSource& a = w.source();
    AudioSource& b = w.source(Vec3(0, 0, 3), 1);
    a.clip = {"sounds/nope.wav"};
    for (int i = 0; i < 3; ++i) {
        a.play();
        b.playOneShot({"sounds/nope.wav"});
        EXPECT_FALSE(a.isPlaying());
        EXPECT_FALSE(b.isPlaying());
        w.frames(5);
    }
    const auto lines = w.captured.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_EQ(lines[0].text.rfind("AUDIO: sound \"sounds/nope.wav\" is not a file under ", 0), 0u)
        << lines[0].text;
    const auto out = w.audio.takeCapture();
    // peakOf gives 0 for an empty buffer, so the silence below means something only if frames were
    // really rendered.
    EXPECT_FALSE(out.empty());
    EXPECT_EQ(peakOf(out), 0.0f);
}

TEST_F(LibraryTest, PathsThatAreNoSoundAreRefused) {
    struct Case {
        const char* path;
        const char* message;
    };
    // The first path fails by its extension. The other two have a good extension and fail because
    // they lead outside the content root. Each case gets a new world, so its log holds only its
    // own message.
    for (const Case c :
         {Case{"sounds/beep.txt", "\"sounds/beep.txt\" is not a sound (expected .json, .wav or .ogg)"},
          Case{"../outside.wav", "sound \"../outside.wav\" is not a file under"},
          Case{"/etc/passwd.wav", "sound \"/etc/passwd.wav\" is not a file under"}}) {
        AudioWorld w(AudioDeviceMode::Silent, dir.path);
        EXPECT_EQ(w.audio.library().load(c.path), nullptr);
        EXPECT_EQ(w.captured.count(LogLevel::Error, c.message), 1u) << c.path;
    }
    Log log;
    LogCapture captured(log);
    // A world with an audio service but no Content has nothing to find files with, so the load
    // gives null and an error.
    World bare(log);
    AudioService& audio = bare.addService(std::make_unique<AudioService>(bare, AudioDeviceMode::Silent));
    EXPECT_EQ(audio.library().load("sounds/beep.json"), nullptr);
    EXPECT_EQ(captured.count(LogLevel::Error, "the world has no Content service"), 1u);
}

TEST_F(LibraryTest, InsertReplacesAndClearRetriesFailures) {
    AudioWorld w(AudioDeviceMode::Silent, dir.path);
    AudioLibrary& lib = w.audio.library();
    // This pointer shares ownership of the clip, so the replaced clip can still be read two lines
    // further down.
    const auto first = lib.load("sounds/beep.json");
    lib.insert("sounds/beep.json", tone(1, 100));
    EXPECT_NEAR(lib.load("sounds/beep.json")->length(), 1, 1e-6f);
    EXPECT_NEAR(first->length(), 0.22f, 0.01f) << "a clip in use outlives its replacement";

    // The failed load is remembered, so writing the file afterwards changes nothing until clear()
    // drops the entry. The second try logs nothing, which is why one error is counted at the end.
    EXPECT_EQ(lib.load("sounds/later.json"), nullptr);
    dir.write("sounds/later.json", kRecipe);
    EXPECT_EQ(lib.load("sounds/later.json"), nullptr) << "a failure is remembered";
    lib.clear();
    EXPECT_NE(lib.load("sounds/later.json"), nullptr);
    EXPECT_EQ(w.captured.count(LogLevel::Error), 1u);
}

TEST_F(LibraryTest, AClipNoSceneAsksForAnyMoreIsLetGoAsScenesComeIn) {
    AudioWorld w(AudioDeviceMode::Silent, dir.path);
    AudioLibrary& lib = w.audio.library();
    // Gives the world a new scene name and steps one frame, which is how the library gets to see
    // that a scene has come in.
    auto enter = [&](const char* scene) {
        WorldInternal::setSceneIdentity(w.world, scene, 1);
        w.frames(1);
    };
    enter("first");
    // Weak pointers, so that the test does not keep the clips alive and expired() shows whether
    // the library let them go.
    const std::weak_ptr<const AudioClip> once = lib.load("sounds/tone.WAV");
    const std::weak_ptr<const AudioClip> always = lib.load("sounds/beep.json");
    lib.insert("test/made.json", tone(0.1f));
    EXPECT_EQ(lib.load("sounds/nope.json"), nullptr);

    enter("second");
    EXPECT_FALSE(once.expired()) << "the last scene's clips stay while the next one comes in";
    // Loading counts as asking, so "beep.json" is now wanted by the second scene. "tone.WAV" is
    // only looked at through expired(), which does not ask for it.
    EXPECT_EQ(lib.load("sounds/beep.json"), always.lock());
    enter("third");
    EXPECT_TRUE(once.expired()) << "asked for two scenes ago, and not since";
    // Had the clip been dropped and read again, lock() would give null and the two pointers would
    // differ.
    EXPECT_EQ(lib.load("sounds/beep.json"), always.lock()) << "asked for in every scene: read once";
    EXPECT_NE(lib.load("test/made.json"), nullptr) << "a clip made at run time cannot be read again: kept";
    EXPECT_EQ(lib.load("sounds/nope.json"), nullptr);
    EXPECT_EQ(w.captured.count(LogLevel::Error), 1u) << "a failure is still remembered";
}

}  // namespace
}  // namespace pavouk::testing
