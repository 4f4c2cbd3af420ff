// Playback timing and source behaviour on the silent device, which only keeps time.

#include <gtest/gtest.h>

#include "audio/audio_types.h"
#include "audio_world.h"

namespace pavouk::testing {
namespace {

// Puts ready-made clips into the library under made-up paths, so that sources can name them
// without recipe files on disk. Each test gets a new world and so a new set of clips.
struct SilentTest : ::testing::Test {
    AudioWorld w{AudioDeviceMode::Silent};
    void SetUp() override {
        // Half a second at 44100 Hz: 22050 frames, exactly 32 frames of 1/64 s.
        w.audio.library().insert("test/half.json", tone(0.5f));
        // A constant level turns the output into a count of what is sounding: two copies at full
        // volume read 0.5.
        w.audio.library().insert("test/dc.json", makeClip(0.5f, [](std::size_t) { return 0.25f; }));
        // Sample i holds i / 22050, so an output value tells which sample it came from.
        w.audio.library().insert("test/ramp.json",
                                 makeClip(0.5f, [](std::size_t i) { return i / 22050.0f; }));
    }
};

TEST_F(SilentTest, PlaysForClipLengthOverPitch) {
    struct Case {
        float pitch;
        int frames;
    };
    // The clip lasts 32 frames at pitch 1, so the count is 32 / pitch. At 1.25 that is 25.6, which
    // becomes 26 because the sound still counts as playing in the frame where it runs out.
    for (const Case c : {Case{1, 32}, Case{2, 16}, Case{0.5f, 64}, Case{1.25f, 26}}) {
        AudioSource& s = w.source();
        s.clip = {"test/half.json"};
        s.pitch = c.pitch;
        s.play();
        EXPECT_EQ(w.framesUntilSilent(s), c.frames) << "pitch " << c.pitch;
    }
    EXPECT_EQ(w.captured.lines().size(), 0u);
}

TEST_F(SilentTest, PitchChangedMidwayAppliesToTheRest) {
    AudioSource& s = w.source();
    s.clip = {"test/half.json"};
    s.play();
    w.frames(16);  // half played
    s.pitch = 2;
    // 16 of the 32 frames' worth is left, and at double speed it takes 8. Applying the new pitch
    // to the whole clip would give another number.
    EXPECT_EQ(w.framesUntilSilent(s), 8);
}

TEST_F(SilentTest, RealTimeRulesPauseAllAndNotTheTimeScale) {
    AudioSource& s = w.source();
    s.clip = {"test/half.json"};
    s.play();
    w.world.time().timeScale = 0;  // a paused game still hears its sounds end (reward screens)
    w.frames(10);
    w.audio.pauseAll(true);
    // Far longer than the 22 frames still to play, so a sound whose clock ran on during the pause
    // would have ended.
    w.frames(200);
    EXPECT_TRUE(s.isPlaying()) << "held, not ended";
    EXPECT_EQ(s.latestOutputSamples(), (std::array<float, 2>{0, 0})) << "a held sound puts nothing out";
    AudioSource& late = w.source();
    late.clip = {"test/half.json"};
    late.play();  // started while paused: waits at its beginning
    w.frames(50);
    w.audio.pauseAll(false);
    // 10 of 32 frames were played before the pause, which leaves 22; neither the zero time scale
    // nor the 200 and 50 paused frames count.
    EXPECT_EQ(w.framesUntilSilent(s), 22);
    EXPECT_TRUE(late.isPlaying());
    // Waiting for the first source moved the whole world on 22 frames, so the late one, which
    // began when the pause was lifted, has 32 - 22 = 10 left.
    EXPECT_EQ(w.framesUntilSilent(late), 10);
}

TEST_F(SilentTest, OneShotsOverlapAndAddUp) {
    AudioSource& s = w.source();
    s.volume = 0.8f;
    s.playOneShot({"test/dc.json"});
    w.frames(16);
    s.playOneShot({"test/dc.json"}, 0.5f);
    w.frames(1);
    // The source's volume multiplies both one-shots and each adds its own scale: 0.8 * 0.25 * (1 +
    // 0.5) = 0.3.
    EXPECT_FLOAT_EQ(s.latestOutputSamples()[1], 0.8f * 0.25f * 1.5f) << "both sound at once";
    w.frames(15);  // the first has ended
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.latestOutputSamples()[1], 0.8f * 0.25f * 0.5f);
    // The second one-shot started at frame 16 and it is now frame 32, so half of its 32 frames
    // remain.
    EXPECT_EQ(w.framesUntilSilent(s), 16);
}

TEST_F(SilentTest, PlayReplacesOnlyItsOwnSoundAndStopEndsAll) {
    AudioSource& s = w.source();
    s.clip = {"test/dc.json"};
    s.playOneShot({"test/dc.json"});
    s.play();
    w.frames(1);
    s.play();  // restarts the clip; the one-shot goes on beside it
    w.frames(1);
    // One clip and one one-shot give 0.25 + 0.25. If the second play() had added a copy this would
    // read 0.75, and if it had ended the one-shot, 0.25.
    EXPECT_FLOAT_EQ(s.latestOutputSamples()[1], 0.5f);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.latestOutputSamples(), (std::array<float, 2>{0, 0}));
}

TEST_F(SilentTest, LatestOutputSamplesFollowThePlaybackPosition) {
    AudioSource& s = w.source();
    s.clip = {"test/ramp.json"};
    s.volume = 0.5f;
    s.play();
    EXPECT_EQ(s.latestOutputSamples(), (std::array<float, 2>{0, 0})) << "nothing rendered yet";
    w.frames(8);  // 8 × 689.0625 frames: position 5512.5, newest sample 5511
    const auto out = s.latestOutputSamples();
    // Index 1 is the newest sample and index 0 the one before it, both scaled by the source's
    // volume.
    EXPECT_FLOAT_EQ(out[1], 0.5f * 5511 / 22050.0f);
    EXPECT_FLOAT_EQ(out[0], 0.5f * 5510 / 22050.0f);
    // Muting shows in the very next reading, with no frame run in between.
    s.mute = true;
    EXPECT_EQ(s.latestOutputSamples(), (std::array<float, 2>{0, 0}));
}

TEST_F(SilentTest, LoopingGoesOnUntilLoopIsCleared) {
    AudioSource& s = w.source();
    s.clip = {"test/half.json"};
    s.loop = true;
    s.play();
    w.frames(100);
    EXPECT_TRUE(s.isPlaying());  // 3 passes and 4 frames into the fourth
    s.loop = false;
    // 100 frames are 3 * 32 + 4, so the current pass has 28 to go. Clearing the flag neither cuts
    // the sound off nor grants another pass.
    EXPECT_EQ(w.framesUntilSilent(s), 28) << "finishes the pass it is in";
}

TEST_F(SilentTest, EnableDisableAndPlayOnAwake) {
    SceneObject& o = w.world.createObject("radio");
    // Switched off before the component is added, so that nothing starts by itself and the play()
    // below meets an inactive object.
    o.setActive(false);
    auto& s = o.addComponent<AudioSource>();
    s.clip = {"test/half.json"};
    s.play();
    EXPECT_FALSE(s.isPlaying());
    // A refused play() is a warning that names both the object and the clip.
    EXPECT_EQ(w.captured.count(LogLevel::Warning, "\"radio\" cannot play \"test/half.json\""), 1u);
    o.setActive(true);  // playOnAwake is on by default
    EXPECT_TRUE(s.isPlaying());
    o.setActive(false);
    EXPECT_FALSE(s.isPlaying()) << "an object switched off falls silent";
    o.setActive(true);
    w.world.destroy(o);
    // Destruction happens at the end of a frame, so one has to run before the log can show whether
    // removing the source raised an error.
    w.frames(1);
    EXPECT_EQ(w.captured.count(LogLevel::Error), 0u);
}

// Asks for a device name that cannot exist and expects the service to carry on in silent mode.
// Three full plays at the usual 32 frames must add nothing to the one warning logged for the
// failed opening.
TEST(SilentFallback, UnopenableDeviceWarnsOnceAndKeepsTiming) {
    AudioWorld w(AudioServiceOptions{AudioDeviceMode::Device, "pavouk-test-no-such-device", 44100});
    EXPECT_EQ(w.audio.mode(), AudioDeviceMode::Silent);
    w.audio.library().insert("test/half.json", tone(0.5f));
    AudioSource& s = w.source(Vec3(3, 0, 0), 1);
    s.clip = {"test/half.json"};
    for (int i = 0; i < 3; ++i) {
        s.play();
        EXPECT_EQ(w.framesUntilSilent(s), 32);
    }
    const auto lines = w.captured.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_NE(
        lines[0].text.find("AUDIO: the sound device \"pavouk-test-no-such-device\" could not be opened"),
        std::string::npos)
        << lines[0].text;
}

TEST(AudioTypes, CreatableByNameWithTheirFields) {
    TypeRegistry types;
    registerAudioTypes(types);
    const TypeInfo* source = types.find("AudioSource");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(types.find("AudioListener"), nullptr);
    // Fields are looked up by their text names, so renaming one in the type's description fails
    // here.
    for (const char* field : {"clip", "volume", "pitch", "loop", "playOnAwake", "spatialBlend", "minDistance",
                              "maxDistance", "rolloffMode"})
        EXPECT_NE(source->findField(field), nullptr) << field;
    EXPECT_EQ(source->findField("rolloffMode")->type->enumValues.size(), 2u);
}

}  // namespace
}  // namespace pavouk::testing
