// What reaches the ears: sources rendered through the loopback device.

#include <gtest/gtest.h>

#include "audio_world.h"

namespace pavouk::testing {
namespace {

constexpr float kQuiet = 1e-4f;  // below this a sample counts as silence

// The loudest sample of a mono clip played `pitch` times faster with linear interpolation, the
// library's default resampler: a sharp peak between two output samples is rounded off.
float resampledPeak(const AudioClip& clip, float pitch) {
    float peak = 0;
    // Each output sample blends the two clip samples around `pos`. At pitch 1.1 the third one is
    // at 2.2 and takes 0.8 of sample 2 and 0.2 of sample 3. The loop condition keeps i + 1 inside
    // the clip.
    for (double pos = 0; pos + 1 < clip.frames(); pos += pitch) {
        const auto i = static_cast<std::size_t>(pos);
        const float f = static_cast<float>(pos - i);
        peak = std::max(peak, std::fabs(clip.samples[i] * (1 - f) + clip.samples[i + 1] * f));
    }
    return peak;
}

struct LoopbackTest : ::testing::Test {
    AudioWorld w{AudioDeviceMode::Loopback};
    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running, so nothing is measured on
        // another device. The rate is fixed as well, because the tests turn sample counts into
        // seconds with 44100.
        ASSERT_EQ(w.audio.mode(), AudioDeviceMode::Loopback) << "the loopback device is needed here";
        ASSERT_EQ(w.audio.outputFrequency(), 44100);
        w.audio.setCapture(true);
        w.audio.library().insert("test/tone.json", tone(0.5f, 440, 0.5f));
    }
    /// Renders `frames` frames and returns the output.
    std::vector<float> render(int frames) {
        // takeCapture hands over what was rendered since the last call, so a render whose result
        // is dropped removes that stretch from the next measurement.
        w.frames(frames);
        return w.audio.takeCapture();
    }
};

TEST_F(LoopbackTest, ShotReachesItsPeakAndLastsLengthOverPitch) {
    const auto shot = w.audio.library().load("sounds/shot_pistol.json");
    ASSERT_NE(shot, nullptr);
    AudioSource& s = w.source();
    s.clip = {"sounds/shot_pistol.json"};
    s.pitch = 1.1f;
    s.play();
    const int frames = w.framesUntilSilent(s);
    const auto out = w.audio.takeCapture();

    const float expected = shot->length() / 1.1f;
    // Playing 1.1 times faster shortens the clip by that factor. The end is only seen between
    // frames, so one frame of error is allowed.
    EXPECT_NEAR(frames * kFrame, expected, kFrame) << "isPlaying ends with the sound";
    for (int ch : {0, 1}) {
        const auto heard = channel(out, ch);
        EXPECT_NEAR(peakOf(heard), resampledPeak(*shot, 1.1f), 0.01f) << "channel " << ch;
        EXPECT_GT(peakOf(heard), 0.85f * shot->peak()) << "channel " << ch;
        EXPECT_LE(peakOf(heard), shot->peak() * 1.001f);
        // Leaves out the clip's silent tail: the last audible sample is turned into seconds at the
        // clip's own rate and then divided by the pitch. If it were number 44099 at 44100 Hz, the
        // sound should be heard for 1 / 1.1 = 0.909 s.
        const float audible = (lastAbove(shot->samples, kQuiet) + 1) / float(shot->frequency) / 1.1f;
        EXPECT_NEAR((lastAbove(heard, kQuiet) + 1) / 44100.0f, audible, 0.002f) << "channel " << ch;
        EXPECT_LE(firstAbove(heard, kQuiet), 2) << "starts at once";
    }
}

TEST_F(LoopbackTest, FartherIsQuieterByTheRolloff) {
    struct Case {
        AudioRolloff rolloff;
        float distance;
        float gain;  // against the same source at distance 1
    };
    // Full volume holds up to distance 1. Logarithmic falls as 1 / distance, so 10 gives 0.1,
    // while 0.5 is not made louder than 1. Linear falls evenly from 1 to maxDistance 20, so 10 has
    // gone 9 of 19 units and leaves about 0.53, and 25 is past the end and silent.
    const Case cases[] = {
        {AudioRolloff::Logarithmic, 10, 0.1f},
        {AudioRolloff::Logarithmic, 0.5f, 1},
        {AudioRolloff::Linear, 10, 1 - 9.0f / 19.0f},
        {AudioRolloff::Linear, 25, 0},
    };
    // The ear stands away from the origin and turned, so the source's offset must be taken in its axes.
    SceneObject& ear = w.world.createObject("ear");
    ear.transform().setPosition(Vec3(4, 1, -2));
    ear.transform().setEulerAngles(Vec3(0, 90, 0));
    ear.addComponent<AudioListener>();
    const Vec3 ahead = ear.transform().forward();

    auto level = [&](AudioRolloff rolloff, float distance) {
        AudioSource& s = w.source(ear.transform().position() + ahead * distance, 1);
        s.clip = {"test/tone.json"};
        s.rolloffMode = rolloff;
        s.maxDistance = 20;
        s.play();
        // 20 frames are 0.31 s, less than the 0.5 s of the tone, so its end does not lower the
        // level.
        const auto out = render(20);
        // Removed before the next measurement, so that only one source is heard at a time.
        w.world.destroy(s.object());
        return rmsOf(out);
    };
    for (const Case& c : cases) {
        // Measured again for each case with the same rolloff, so the tone's own level cancels out
        // in the ratio.
        const float near = level(c.rolloff, 1);
        ASSERT_GT(near, 0.05f);
        EXPECT_NEAR(level(c.rolloff, c.distance) / near, c.gain, 0.02f) << "distance " << c.distance;
    }
}

TEST_F(LoopbackTest, SourcesArePlacedAroundTheEar) {
    SceneObject& ear = w.world.createObject("ear");
    ear.transform().setPosition(Vec3(10, 0, 10));
    ear.transform().setEulerAngles(Vec3(0, 180, 0));  // facing −z: its right is world −x
    ear.addComponent<AudioListener>();
    struct Case {
        Vec3 offset;
        bool louderRight;
    };
    // With the ear turned round, the negative x offsets lie on its right. The last one is also
    // ahead of it, so the side must come out right for a source at an angle too.
    for (const Case c :
         {Case{Vec3(-3, 0, 0), true}, Case{Vec3(3, 0, 0), false}, Case{Vec3(-2, 0, -2), true}}) {
        AudioSource& s = w.source(Vec3(10, 0, 10) + c.offset, 1);
        s.clip = {"test/tone.json"};
        s.play();
        const auto out = render(10);
        w.world.destroy(s.object());
        const float left = rmsOf(channel(out, 0)), right = rmsOf(channel(out, 1));
        EXPECT_GT(c.louderRight ? right : left, 2 * (c.louderRight ? left : right))
            << "offset " << c.offset.x << "," << c.offset.z << " left " << left << " right " << right;
    }
}

TEST_F(LoopbackTest, MasterVolumeScalesEverythingAndZeroSilences) {
    AudioSource& s = w.source(Vec3(0, 0, 2), 1);
    s.clip = {"test/tone.json"};
    // The test renders 43 frames in all and the tone lasts 32, so without the loop the later
    // levels would be those of silence.
    s.loop = true;
    s.play();
    const float full = rmsOf(render(10));
    w.audio.setMasterVolume(0.5f);
    render(1);  // the gain change is smoothed over a few milliseconds
    EXPECT_NEAR(rmsOf(render(10)) / full, 0.5f, 0.01f);
    w.audio.setMasterVolume(0);
    render(1);
    EXPECT_EQ(peakOf(render(10)), 0.0f);
    // Zero volume only silences the source. It keeps running, and so it is heard again once the
    // volume returns.
    EXPECT_TRUE(s.isPlaying());
    w.audio.setMasterVolume(1);
    render(1);
    EXPECT_NEAR(rmsOf(render(10)) / full, 1, 0.01f);
}

TEST_F(LoopbackTest, EachChannelVolumeScalesOnlyItsOwnSourcesAndTheMixScalesThemAll) {
    // One source per channel, heard alone in turn: the channel's volume, times the mix volume over all.
    struct Case {
        AudioChannel channel;
        float channelVolume;
        float mix;
    };
    const Case cases[] = {{AudioChannel::Effects, 0.5f, 1},
                          {AudioChannel::Music, 0.25f, 1},
                          {AudioChannel::Interface, 0.5f, 0.5f},
                          {AudioChannel::Music, 0, 1}};
    AudioSource& s = w.source(Vec3(0, 0, 2), 1);
    s.clip = {"test/tone.json"};
    s.loop = true;
    s.play();
    // The reference level, taken before any channel or mix volume is changed.
    const float full = rmsOf(render(10));
    ASSERT_GT(full, 0.1f);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.channel));
        s.channel = c.channel;
        // The other channels get 0.1, a value no case expects, so a source scaled by the wrong
        // channel's volume would show in the ratio.
        for (AudioChannel other : {AudioChannel::Effects, AudioChannel::Music, AudioChannel::Interface})
            w.audio.setChannelVolume(other, other == c.channel ? c.channelVolume : 0.1f);
        w.audio.setMixVolume(c.mix);
        render(2);  // gain changes are smoothed over a few milliseconds
        // The two volumes multiply: Interface at 0.5 with the mix at 0.5 gives 0.25 of the
        // reference.
        EXPECT_NEAR(rmsOf(render(10)) / full, c.channelVolume * c.mix, 0.01f);
    }
    // The last case left Music at 0, so reading 1 shows that the value was replaced and the call
    // was not just ignored. The 3 below is held to the top of the range, which is 1.
    w.audio.setChannelVolume(AudioChannel::Music, NAN);
    EXPECT_EQ(w.audio.channelVolume(AudioChannel::Music), 1) << "not a number reads as full";
    w.audio.setChannelVolume(AudioChannel::Music, 3);
    EXPECT_EQ(w.audio.channelVolume(AudioChannel::Music), 1);
}

TEST_F(LoopbackTest, PauseAllHoldsAndMutesThenResumes) {
    AudioSource& s = w.source();
    s.clip = {"test/tone.json"};
    s.play();
    render(8);
    w.audio.pauseAll(true);
    // 100 frames are over 1.5 s, far longer than the tone, so there is something left to resume
    // only if the sound was really held.
    EXPECT_EQ(peakOf(render(100)), 0.0f);
    EXPECT_TRUE(s.isPlaying());
    w.audio.pauseAll(false);
    const int rest = w.framesUntilSilent(s);
    // The tone lasts 0.5 s, or 32 frames, and 8 were played before the pause, which leaves 24.
    EXPECT_NEAR(rest, 24, 1) << "picks up where it was held";
    const auto out = w.audio.takeCapture();
    EXPECT_GT(peakOf(out), 0.45f);
}

TEST_F(LoopbackTest, OverlappingOneShotsMix) {
    // A constant level has no phase, so a single sample is enough to read the mix: 0.2 plus a
    // second shot at half volume, 0.1, gives 0.3. The sample is taken from the middle, away from
    // any change at the start, and after 16 of the clip's 32 frames both shots are still playing.
    w.audio.library().insert("test/dc.json", makeClip(0.5f, [](std::size_t) { return 0.2f; }));
    AudioSource& s = w.source();
    s.playOneShot({"test/dc.json"});
    const auto alone = channel(render(8), 0);
    s.playOneShot({"test/dc.json"}, 0.5f);
    const auto both = channel(render(8), 0);
    EXPECT_NEAR(alone[alone.size() / 2], 0.2f, 1e-3f);
    EXPECT_NEAR(both[both.size() / 2], 0.3f, 1e-3f);
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(LoopbackTest, RunningOutOfVoicesDropsWithOneWarningAndRecovers) {
    w.audio.library().insert("test/short.json", tone(0.05f));
    AudioSource& s = w.source();
    // More one-shots than there are voices, all in one frame so that none can end in between.
    // Several are dropped, but the warning is logged once.
    for (int i = 0; i < 400; ++i) s.playOneShot({"test/short.json"});
    EXPECT_EQ(w.captured.count(LogLevel::Warning, "every voice is busy; \"test/short.json\" was not played"),
              1u);
    // 0.05 s is 3.2 frames, so the source is first seen silent after the fourth.
    EXPECT_EQ(w.framesUntilSilent(s), 4) << "what did start plays out";
    s.playOneShot({"test/short.json"});
    EXPECT_TRUE(s.isPlaying()) << "ended voices are free again";
    // Still the one line from before, so the new shot found a voice and gave no further warning.
    EXPECT_EQ(w.captured.lines().size(), 1u);
}

TEST_F(LoopbackTest, TwoWorldsRenderSideBySide) {
    AudioWorld other{AudioDeviceMode::Loopback};
    other.audio.setCapture(true);
    other.audio.library().insert("test/tone.json", tone(0.5f, 440, 0.5f));
    AudioSource& a = w.source();
    a.clip = {"test/tone.json"};
    a.play();
    AudioSource& quiet = other.source();
    quiet.clip = {"test/tone.json"};
    quiet.volume = 0.25f;
    quiet.play();
    // The worlds step in turn, so each renders while the other is in the middle of its sound.
    // Sound leaking across would move the peaks away from 0.5 and from 0.5 * 0.25 = 0.125.
    for (int i = 0; i < 8; ++i) {
        w.frames(1);
        other.frames(1);
    }
    EXPECT_NEAR(peakOf(w.audio.takeCapture()), 0.5f, 0.01f);
    EXPECT_NEAR(peakOf(other.audio.takeCapture()), 0.125f, 0.01f);
}

}  // namespace
}  // namespace pavouk::testing
