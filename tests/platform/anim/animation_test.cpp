// The clip player: sampling, wrap modes, cross-fades, time, bad names, culling, events, missing parts.
#include <gtest/gtest.h>

#include "anim/culling.h"
#include "anim_fixture.h"

namespace pavouk::testing {
namespace {

// "slide": Arm goes (0,0,0) → (2,0,0) → (2,4,0) and turns 90° of yaw over 1 s.
// "hold4": Arm held at x = 4.  "hold0": Arm held at the origin.
const std::string kClips = R"({ "clips": [
  { "name": "slide", "length": 1, "tracks": [
      { "path": "Arm", "position": [[0, [0, 0, 0]], [0.5, [2, 0, 0]], [1, [2, 4, 0]]],
                       "rotation": [[0, [0, 0, 0]], [1, [0, 90, 0]]] } ] },
  { "name": "hold4", "length": 1, "wrapMode": "Loop", "tracks": [ { "path": "Arm", "position": [[0, [4, 0, 0]]] } ] },
  { "name": "hold0", "length": 1, "wrapMode": "Loop", "tracks": [ { "path": "Arm", "position": [[0, [0, 0, 0]]] } ] }
] })";

using AnimationTest = AnimFixture;

TEST_F(AnimationTest, MovesAChildThroughItsKeys) {
    Animation& anim = player(kClips);
    // At 0.75 the position is halfway between the keys at 0.5 and 1, giving (2, 2, 0), while the
    // yaw has only its two end keys and is 0.75 * 90 = 67.5.
    const struct {
        float time;
        Vec3 position;
        float yaw;
    } cases[] = {{0, Vec3(0), 0},
                 {0.25f, Vec3(1, 0, 0), 22.5f},
                 {0.5f, Vec3(2, 0, 0), 45},
                 {0.75f, Vec3(2, 2, 0), 67.5f},
                 {1, Vec3(2, 4, 0), 90}};
    ASSERT_TRUE(anim.play("slide"));
    for (const auto& c : cases) {
        // Setting the time and calling sample() writes the pose at once, without a frame, so each
        // row is tested at its exact time.
        anim["slide"].time = c.time;
        anim.sample();
        EXPECT_EQ(arm.transform().localPosition(), c.position) << "t = " << c.time;
        // A quaternion and its negative are the same rotation, so the dot product may be near 1 or
        // -1; the absolute value accepts both.
        EXPECT_NEAR(std::abs(glm::dot(arm.transform().localRotation(), eulerToQuat({0, c.yaw, 0}))), 1, 1e-5f)
            << "t = " << c.time;
    }
    // Played through frames: the pose follows game time.
    anim.stop();
    anim.play("slide");
    // The clip was last sampled at 1 s. Two frames reach 0.25 s and the pose (1, 0, 0) only if it
    // starts again from 0.
    frames(2);
    EXPECT_EQ(arm.transform().localPosition(), Vec3(1, 0, 0));
    EXPECT_EQ(hand.transform().localPosition(), Vec3(0)) << "a part no clip names stays put";
}

TEST_F(AnimationTest, PartsKeyedAtTheirOwnTimesFollowTheirOwnKeys) {
    // Arm's position and Hand's scale share key times, Hand's position has its own, Arm's
    // rotation is keyed at one time more: each must be sampled on its own list of times.
    Animation& anim = player(R"({ "clips": [ { "name": "mixed", "length": 1, "tracks": [
      { "path": "Arm", "position": [[0, [0, 0, 0]], [1, [8, 0, 0]]],
                       "rotation": [[0, [0, 0, 0]], [0.5, [0, 0, 40]], [1, [0, 0, 0]]] },
      { "path": "Arm/Hand", "position": [[0, [0, 0, 0]], [0.25, [0, 4, 0]], [1, [0, 0, 0]]],
                            "scale": [[0, [1, 1, 1]], [1, [3, 3, 3]]] } ] } ] })");
    // At 0.625 the roll is a quarter of the way from 40 back to 0, so 30. Hand's height is halfway
    // between its keys at 0.25 and 1, so 2, and its scale is 1 + 2 * 0.625 = 2.25. Using one
    // track's key times for another would give other numbers.
    const struct {
        float time;
        float armX, armRoll, handY, handScale;
    } cases[] = {{0, 0, 0, 0, 1},
                 {0.125f, 1, 10, 2, 1.25f},
                 {0.25f, 2, 20, 4, 1.5f},
                 {0.625f, 5, 30, 2, 2.25f},
                 {1, 8, 0, 0, 3}};
    ASSERT_TRUE(anim.play("mixed"));
    for (const auto& c : cases) {
        anim["mixed"].time = c.time;
        anim.sample();
        EXPECT_EQ(arm.transform().localPosition(), Vec3(c.armX, 0, 0)) << "t = " << c.time;
        EXPECT_NEAR(std::abs(glm::dot(arm.transform().localRotation(), eulerToQuat({0, 0, c.armRoll}))), 1,
                    1e-6f)
            << "t = " << c.time;
        EXPECT_EQ(hand.transform().localPosition(), Vec3(0, c.handY, 0)) << "t = " << c.time;
        EXPECT_EQ(hand.transform().localScale(), Vec3(c.handScale)) << "t = " << c.time;
    }
}

TEST_F(AnimationTest, OnceStopsAtLengthOverSpeedOnItsLastKey) {
    Animation& anim = player(kClips);
    anim["slide"].speed = 2;
    anim.play("slide");
    frames(3);  // 0.375 s: 0.75 of the clip
    EXPECT_TRUE(anim.isPlaying());
    EXPECT_TRUE(anim.isPlaying("slide"));
    frames(1);  // 0.5 s = length ÷ speed
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_EQ(arm.transform().localPosition(), Vec3(2, 4, 0)) << "the frame it ends shows the last key";
    // Only the time goes back to 0; the arm keeps the last pose, as the check above shows.
    EXPECT_EQ(anim["slide"].time, 0) << "a finished clip rewinds";
    // Played again, it starts over.
    anim.play("slide");
    // The speed of 2 outlives the end of the clip: one frame of 0.125 s moves it to 0.25, where x
    // is 1.
    frames(1);
    EXPECT_EQ(arm.transform().localPosition(), Vec3(1, 0, 0));
}

TEST_F(AnimationTest, WrapModesAfterOneAndAQuarterRounds) {
    const struct {
        WrapMode mode;
        bool playing;
        Vec3 position;  // of "slide" at its wrapped time
    } cases[] = {
        {WrapMode::Once, false, Vec3(2, 4, 0)},        // stopped on its last key
        {WrapMode::Loop, true, Vec3(1, 0, 0)},         // at 0.25
        {WrapMode::PingPong, true, Vec3(2, 2, 0)},     // back at 0.75
        {WrapMode::ClampForever, true, Vec3(2, 4, 0)}  // held at 1
    };
    for (const auto& c : cases) {
        // Each mode gets its own model, so no pose or clip state carries over from the mode
        // before.
        SceneObject& m = world.createObject("Model");
        SceneObject& a = world.createObject("Arm", &m);
        Animation& anim = m.addComponent<Animation>();
        for (const auto& clip : clips(kClips)) anim.addClip(clip);
        anim["slide"].wrapMode = c.mode;
        anim.play("slide");
        frames(10);  // 1.25 s
        EXPECT_EQ(anim.isPlaying(), c.playing) << wrapModeName(c.mode);
        EXPECT_EQ(a.transform().localPosition(), c.position) << wrapModeName(c.mode);
        if (c.playing) {
            // The stored time is not wrapped: in all three modes that keep playing it stays 1.25,
            // and wrapping is applied only to find the pose. A Once clip is left out because it
            // has rewound to 0.
            EXPECT_FLOAT_EQ(anim["slide"].normalizedTime(), 1.25f) << wrapModeName(c.mode);
        }
        world.destroy(m);
        // A frame of zero length lets the world deal with the destroyed model without moving game
        // time.
        frames(1, 0);
    }
}

TEST_F(AnimationTest, CrossFadeMovesWeightsAndBlendsThePose) {
    Animation& anim = player(kClips);
    anim.play("hold0");
    frames(1);
    ASSERT_TRUE(anim.crossFade("hold4", 0.5f));
    // A fade of 0.5 s takes four frames of 0.125 s, so the weight grows by 0.25 in each. The two
    // weights always add up to 1, and with one arm at 0 and the other at 4 the blended x is 4 * w,
    // for instance 1 after the first frame.
    const float expected[] = {0.25f, 0.5f, 0.75f, 1};
    for (float w : expected) {
        frames(1);
        EXPECT_FLOAT_EQ(anim["hold4"].weight, w);
        EXPECT_FLOAT_EQ(anim["hold0"].weight, 1 - w);
        EXPECT_FLOAT_EQ(arm.transform().localPosition().x, 4 * w);
    }
    EXPECT_FALSE(anim.isPlaying("hold0")) << "a clip faded out stops";
    EXPECT_TRUE(anim.isPlaying("hold4"));
}

TEST_F(AnimationTest, BlendedRotationsTakeTheShorterWayRound) {
    // 170° and 190° of yaw, the second written with the opposite sign, as glTF exporters often do.
    Animation& anim = player(R"({ "clips": [
      { "name": "a", "length": 1, "wrapMode": "Loop", "tracks": [ { "path": "Arm", "rotation": [[0, [0, 0.9962, 0, 0.0872]]] } ] },
      { "name": "b", "length": 1, "wrapMode": "Loop", "tracks": [ { "path": "Arm", "rotation": [[0, [0, -0.9962, 0, 0.0872]]] } ] }
    ] })");
    anim.play("a");
    anim.crossFade("b", 0.25f);
    // One frame is half of the 0.25 s fade, so both weights are 0.5. Summed as written, the two y
    // parts cancel and leave a yaw of 0, the wrong way round. With one sign flipped first, the w
    // parts cancel instead and the result is the expected 180.
    frames(1);
    EXPECT_NEAR(std::abs(glm::dot(arm.transform().localRotation(), eulerToQuat({0, 180, 0}))), 1, 1e-4f);
}

TEST_F(AnimationTest, CrossFadeFromRestStartsAtTheShownPose) {
    Animation& anim = player(kClips);
    arm.transform().setLocalPosition({8, 0, 0});
    anim.crossFade("hold4", 0.5f);
    frames(1);
    // With no other clip playing, the weight the new clip does not yet have goes to the pose the
    // arm had before: 8 * 0.75 + 4 * 0.25 = 7. Without that share the arm would jump to 4 in the
    // first frame.
    EXPECT_FLOAT_EQ(arm.transform().localPosition().x, 8 * 0.75f + 4 * 0.25f);
    frames(3);
    EXPECT_FLOAT_EQ(arm.transform().localPosition().x, 4);
}

TEST_F(AnimationTest, NormalizedTimeAndSpeed) {
    Animation& anim = player(kClips);
    // The reference stays good through play() and the frames, so the test reads and changes the
    // running clip through it.
    AnimationState& s = anim["hold4"];
    s.speed = 0.5f;
    anim.play("hold4");
    frames(4);  // 0.5 s at half speed
    EXPECT_FLOAT_EQ(s.time, 0.25f);
    EXPECT_FLOAT_EQ(s.normalizedTime(), 0.25f);
    EXPECT_FLOAT_EQ(s.length(), 1);
    // A value above 1 is kept as whole rounds plus a part, not wrapped: with a length of 1 it
    // becomes a time of 2.5.
    s.setNormalizedTime(2.5f);
    EXPECT_FLOAT_EQ(s.time, 2.5f);
    EXPECT_FLOAT_EQ(anim.clipLength("slide"), 1);
}

TEST_F(AnimationTest, StandsStillAtTimeScaleZero) {
    Animation& anim = player(kClips);
    anim.play("slide");
    frames(2);
    world.time().timeScale = 0;
    // At normal speed these 20 frames would be 2.5 s, well past the end of this clip of 1 s.
    frames(20);
    EXPECT_FLOAT_EQ(anim["slide"].time, 0.25f);
    EXPECT_TRUE(anim.isPlaying()) << "a Once clip does not run out while the game is paused";
    EXPECT_EQ(arm.transform().localPosition(), Vec3(1, 0, 0));
    world.time().timeScale = 1;
    frames(1);
    // One frame after the pause adds 0.125 to the 0.25 reached before it, so the paused frames are
    // not made up for.
    EXPECT_FLOAT_EQ(anim["slide"].time, 0.375f);
}

TEST_F(AnimationTest, UnknownClipNameLogsOnceAndChangesNothing) {
    Animation& anim = player(kClips);
    anim.play("hold4");
    frames(1);
    EXPECT_FALSE(anim.play("bite"));
    EXPECT_FALSE(anim.crossFade("bite"));
    // Indexing with an unknown name still gives a state that can be written to, so callers need no
    // check; the write reaches none of the real clips.
    anim["bite"].speed = 3;  // a harmless stand-in
    EXPECT_EQ(anim.clipLength("bite"), 0);
    EXPECT_FALSE(anim.hasClip("bite"));
    EXPECT_EQ(anim.state("bite"), nullptr);
    // Several calls above and below ask for the same unknown name, and one warning covers them
    // all. A script that asks in every frame would otherwise fill the log.
    EXPECT_EQ(captured.count(LogLevel::Warning, "\"bite\""), 1u);
    EXPECT_TRUE(captured.contains("ANIM: 'Model': no clip named \"bite\""));
    EXPECT_TRUE(captured.contains("clips: slide, hold4, hold0"));
    EXPECT_TRUE(anim.isPlaying("hold4"));
    // The failed crossFade must not have started to fade out the clip that is playing.
    EXPECT_FLOAT_EQ(anim["hold4"].weight, 1);
}

TEST_F(AnimationTest, CulledPlayerKeepsTimeButWritesNoPose) {
    // Visibility can come from a callback on the player itself or from a service of the world;
    // both passes expect the same behaviour.
    for (const bool throughService : {false, true}) {
        SceneObject& m = world.createObject("Model");
        SceneObject& a = world.createObject("Arm", &m);
        Animation& anim = m.addComponent<Animation>();
        for (const auto& c : clips(kClips)) anim.addClip(c);
        bool visible = false;
        if (throughService) {
            if (!world.service<AnimationVisibility>())
                world.addService(std::make_unique<AnimationVisibility>(
                    [&m, &visible](const SceneObject& o) { return &o != &m || visible; }));
        } else {
            anim.visibility = [&visible] { return visible; };
        }
        anim.play("slide");
        frames(2);
        EXPECT_EQ(a.transform().localPosition(), Vec3(1, 0, 0)) << "animates always by default";
        // Until this line the player was reported as not visible and still moved, since the
        // default culling type does not ask. From here the answer counts.
        anim.cullingType = AnimationCullingType::BasedOnRenderers;
        frames(2);
        EXPECT_FALSE(anim.animatesNow());
        EXPECT_EQ(a.transform().localPosition(), Vec3(1, 0, 0)) << "not visible: pose left alone";
        EXPECT_FLOAT_EQ(anim["slide"].time, 0.5f) << "time runs on while culled";
        visible = true;
        frames(1);
        // The time went on from 0.25 to 0.625 while the pose stood still, so the arm jumps
        // straight to the current place: y is 8 * (0.625 - 0.5) = 1. It does not continue from
        // where it was last drawn.
        EXPECT_EQ(a.transform().localPosition(), Vec3(2, 1, 0)) << "visible again: the pose at 0.625 s";
        anim.stop();
        world.destroy(m);
        frames(1, 0);
    }
}

TEST_F(AnimationTest, PoseIntervalWritesEveryOtherFrameButTheEndAlways) {
    Animation& anim = player(kClips);
    anim.poseInterval = 2;
    anim.play("slide");
    // "slide" at time t, as a player writing every frame shows it.
    const auto full = [](float t) { return t <= 0.5f ? Vec3(4 * t, 0, 0) : Vec3(2, 8 * (t - 0.5f), 0); };
    std::vector<bool> written;
    Vec3 before = arm.transform().localPosition();
    // Seven frames reach 0.875 s, one short of the end, because the ending frame follows its own
    // rule and is checked apart.
    for (int i = 1; i <= 7; ++i) {
        frames(1);
        const Vec3 now = arm.transform().localPosition();
        EXPECT_FLOAT_EQ(anim["slide"].time, 0.125f * static_cast<float>(i)) << "time runs every frame";
        // Exact comparison works because multiples of 1/8 have no rounding error, and the full
        // pose differs in each of the seven frames, so an old pose cannot pass for a new one.
        const bool wrote = now == full(0.125f * static_cast<float>(i));
        if (!wrote) {
            EXPECT_EQ(now, before) << "frame " << i << ": the pose stays as last written";
        }
        written.push_back(wrote);
        before = now;
    }
    // Only the alternation is required, not whether the odd or the even frames write.
    for (std::size_t i = 1; i < written.size(); ++i)
        EXPECT_NE(written[i], written[i - 1]) << "frame " << i + 1;
    frames(1);  // 1 s: the clip ends, and that frame shows its last key whatever the interval
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_EQ(arm.transform().localPosition(), Vec3(2, 4, 0));
}

TEST_F(AnimationTest, EventsCallOperationsOncePerPass) {
    auto& counter = model.addComponent<EventCounter>();
    Animation& anim = player(R"({ "clips": [
      { "name": "bite", "length": 1, "wrapMode": "Loop",
        "tracks": [ { "path": "Arm", "position": [[0, [0, 0, 0]]] } ],
        "events": [ { "time": 0.5, "function": "Bite" }, { "time": 0, "function": "Hurt", "argument": 7.5 },
                    { "time": 0.75, "function": "Nobody" } ] } ] })");
    anim.play("bite");
    // The event at 0 lies on the starting time itself, so an event check that only looks at times
    // after the start would lose it.
    frames(1);
    EXPECT_EQ(counter.hurts, std::vector<float>{7.5f}) << "an event at 0 fires as the clip starts";
    frames(19);  // to 2.5 s
    // The bites come at 0.5, 1.5 and 2.5 s, the last exactly on the final frame, and the hurts at
    // 0, 1 and 2 s. An event that a frame lands on must fire in that frame and not again in the
    // next.
    EXPECT_EQ(counter.bites, 3);
    EXPECT_EQ(counter.hurts.size(), 3u);
    // The event without a receiver is passed twice, at 0.75 and 1.75 s, but is reported once.
    EXPECT_EQ(captured.count(LogLevel::Warning, "event \"Nobody\""), 1u);
}

TEST_F(AnimationTest, MissingPartIsSkippedWithOneWarningAndFoundLater) {
    Animation& anim = player(R"({ "clips": [ { "name": "wave", "length": 1, "wrapMode": "Loop", "tracks": [
        { "path": "Arm", "position": [[0, [1, 0, 0]]] },
        { "path": "Arm/Finger", "position": [[0, [0, 3, 0]]] } ] } ] })");
    anim.play("wave");
    frames(3);
    EXPECT_EQ(arm.transform().localPosition(), Vec3(1, 0, 0)) << "the other tracks still play";
    // The part is looked for again while the clip plays, as the later checks show, but three
    // frames without it give one warning.
    EXPECT_EQ(captured.count(LogLevel::Warning, "\"Arm/Finger\""), 1u);
    EXPECT_TRUE(captured.contains("ANIM: 'Model': clip \"wave\" moves \"Arm/Finger\""));
    SceneObject& finger = world.createObject("Finger", &arm);
    // One frame is enough to find a part created while the clip is already playing; the clip does
    // not have to be started again.
    frames(1);
    EXPECT_EQ(finger.transform().localPosition(), Vec3(0, 3, 0));
    world.destroy(finger);
    // This frame runs with the part gone, so the player has to drop its old reference before the
    // replacement exists.
    frames(1);
    SceneObject& again = world.createObject("Finger", &arm);
    frames(1);
    EXPECT_EQ(again.transform().localPosition(), Vec3(0, 3, 0)) << "a replaced part is found again";
}

TEST_F(AnimationTest, PartsAreFoundAgainAfterEveryPartWasFound) {
    // With every part found the parts are not looked up again each frame: a clip bound later, and a
    // part destroyed and replaced (the replacement in the freed object's place), must still be seen.
    SceneObject& finger = world.createObject("Finger", &arm);
    Animation& anim = player(R"({ "clips": [
      { "name": "wave", "length": 1, "wrapMode": "Loop", "tracks": [ { "path": "Arm", "position": [[0, [1, 0, 0]]] } ] },
      { "name": "curl", "length": 1, "wrapMode": "Loop", "tracks": [
          { "path": "Arm", "position": [[0, [2, 0, 0]]] }, { "path": "Arm/Finger", "position": [[0, [0, 3, 0]]] } ] } ] })");
    anim.play("wave");
    frames(2);
    EXPECT_EQ(arm.transform().localPosition(), Vec3(1, 0, 0));
    // This clip also moves Arm, to x = 2, which the last check uses to see that the newer clip has
    // taken over from "wave".
    anim.play("curl");
    frames(2);
    EXPECT_EQ(finger.transform().localPosition(), Vec3(0, 3, 0)) << "a part first named by a later clip";
    world.destroy(finger);
    frames(1);
    SceneObject& again = world.createObject("Finger", &arm);
    frames(1);
    EXPECT_EQ(again.transform().localPosition(), Vec3(0, 3, 0)) << "a replaced part is found again";
    // Destroying an object that no clip uses must not cost the player the parts it has already
    // found.
    SceneObject& other = world.createObject("Other");
    world.destroy(other);
    frames(1);
    // Moving the part away by hand means that the next check can pass only if the clip writes to
    // this object again; its old position would prove nothing.
    again.transform().setLocalPosition({5, 5, 5});
    frames(1);
    EXPECT_EQ(again.transform().localPosition(), Vec3(0, 3, 0)) << "still bound after another object went";
    EXPECT_EQ(arm.transform().localPosition(), Vec3(2, 0, 0));
}

TEST_F(AnimationTest, AdditiveClipsMoveFromTheRestPlacement) {
    // The rest placement must be set before the clip plays, because the additive keys are offsets
    // from it.
    arm.transform().setLocalPosition({1, 0, 0});
    arm.transform().setLocalEulerAngles({0, 90, 0});
    Animation& anim = player(R"({ "clips": [ { "name": "nod", "length": 1, "additive": true, "tracks": [
        { "path": "Arm", "position": [[0, [0, 0, 0]], [1, [0, 2, 0]]], "rotation": [[0, [0, 0, 0]], [1, [30, 0, 0]]] } ] } ] })");
    anim.play("nod");
    frames(4);
    // Four frames are half the clip: half of the (0, 2, 0) offset is added to the rest at (1, 0,
    // 0). The turn of 15 degrees is multiplied on the right of the rest rotation, so it is made
    // about the arm's own turned axis.
    EXPECT_EQ(arm.transform().localPosition(), Vec3(1, 1, 0));
    EXPECT_NEAR(std::abs(glm::dot(arm.transform().localRotation(),
                                  eulerToQuat({0, 90, 0}) * eulerToQuat({15, 0, 0}))),
                1, 1e-5f);
}

TEST_F(AnimationTest, AClipPlayedAloneWritesWhatTheBlendWrites) {
    // Alone at full weight a clip is written without the blend's sums; with a second clip playing
    // (at weight 0, on another part) the sums run. Arm must end up the same either way:
    // plain and additive, a turn past the half round from the rest, position, rotation and scale.
    Animation& anim = player(R"({ "clips": [
      { "name": "plain", "length": 1, "tracks": [ { "path": "Arm",
          "position": [[0, [1, 2, 3]], [1, [-3, 0, 5]]], "rotation": [[0, [0, 0, 0]], [1, [10, 300, 0]]],
          "scale": [[0, [1, 1, 1]], [1, [2, 0.5, 1]]] } ] },
      { "name": "added", "length": 1, "additive": true, "tracks": [ { "path": "Arm",
          "position": [[0, [0, 1, 0]], [1, [2, 0, 0]]], "rotation": [[0, [0, 0, 0]], [1, [0, 0, 250]]],
          "scale": [[0, [1, 1, 1]], [1, [3, 1, 1]]] } ] },
      { "name": "hand", "length": 1, "tracks": [ { "path": "Arm/Hand", "position": [[0, [0, 9, 0]]] } ] }
    ] })");
    // A rest that is neither zero nor unit size makes a mistake in the additive path show up, for
    // example a clip that replaces the rest instead of adding to it.
    arm.transform().setLocalPosition({0.5f, 0, 0});
    arm.transform().setLocalRotation(eulerToQuat({0, 170, 20}));
    arm.transform().setLocalScale(Vec3(1.5f));
    for (const char* name : {"plain", "added"}) {
        for (const float t : {0.0f, 0.3f, 0.55f, 0.8f, 1.0f}) {
            // The pass before left "hand" blended in. Playing the clip again has to leave it as
            // the only one, or the first sample would not test the path for a single clip.
            anim.play(name);
            anim[name].time = t;
            anim.sample();
            const LocalPose alone{arm.transform().localPosition(), arm.transform().localRotation(),
                                  arm.transform().localScale()};
            // A weight of 0 on a part other than Arm adds nothing to Arm's result, so any
            // difference comes from the way it is computed.
            anim.blend("hand", 0, 0);
            anim.sample();
            EXPECT_EQ(arm.transform().localPosition(), alone.position) << name << " at " << t;
            for (int k = 0; k < 4; ++k)  // normalized once alone, twice in the blend
                EXPECT_NEAR(arm.transform().localRotation()[k], alone.rotation[k], 1e-6f)
                    << name << " at " << t;
            EXPECT_EQ(arm.transform().localScale(), alone.scale) << name << " at " << t;
        }
    }
}

TEST_F(AnimationTest, PlaysItsDefaultClipWhenEnabled) {
    SceneObject& m = world.createObject("Spider");
    world.createObject("Arm", &m);
    // Activation is what starts the default clip, so the clips and the name are set while the
    // object is inactive.
    m.setActive(false);
    Animation& anim = m.addComponent<Animation>();
    for (const auto& c : clips(kClips)) anim.addClip(c);
    anim.clip = "hold4";
    m.setActive(true);
    EXPECT_TRUE(anim.isPlaying("hold4"));
    // Stopping first makes sure that a clip playing after the second activation could only have
    // been started by it.
    anim.stop();
    anim.playAutomatically = false;
    m.setActive(false);
    m.setActive(true);
    EXPECT_FALSE(anim.isPlaying());
}

}  // namespace
}  // namespace pavouk::testing
