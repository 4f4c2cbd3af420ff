// The state-machine animator: transitions by parameters and exit time, state info, play and cross-fade.
#include <gtest/gtest.h>

#include "anim/animator.h"
#include "anim/controller.h"
#include "anim_fixture.h"

namespace pavouk::testing {
namespace {

// Each clip holds Arm at one x, so the arm's x shows which states are blended and by how much.
const std::string kClips = R"({ "clips": [
  { "name": "idle", "length": 1, "wrapMode": "Loop", "tracks": [ { "path": "Arm", "position": [[0, [0, 0, 0]]] } ] },
  { "name": "walk", "length": 1, "wrapMode": "Loop", "tracks": [ { "path": "Arm", "position": [[0, [1, 0, 0]]] } ],
    "events": [ { "time": 0.5, "function": "Bite" } ] },
  { "name": "bite", "length": 1, "tracks": [ { "path": "Arm", "position": [[0, [4, 0, 0]]] } ] },
  { "name": "hit", "length": 0.5, "tracks": [ { "path": "Arm", "position": [[0, [8, 0, 0]]] } ] }
] })";

// Mood defaults to 2 so that Idle does not go straight to Sulk, which wants mood equal to 0.
// Attack to Idle needs both its condition and its exit time, Hit to Idle the exit time alone, and
// the other transitions just their condition. The tests below advance 0.125 s per frame, so
// changing a duration, speed or clip length here shifts the frame counts they rely on.
const std::string kController = R"({
  "clips": ["clips.json"],
  "parameters": [ { "name": "speed", "type": "float" }, { "name": "attack", "type": "bool" },
                  { "name": "gethit", "type": "trigger" }, { "name": "mood", "type": "int", "default": 2 } ],
  "layers": [ { "name": "Base Layer", "defaultState": "Idle",
    "anyState": [ { "to": "Hit", "conditions": [ { "parameter": "gethit", "mode": "trigger" } ], "duration": 0 } ],
    "states": [
      { "name": "Idle", "clip": "idle", "transitions": [
          { "to": "Walk", "conditions": [ { "parameter": "speed", "mode": "greater", "threshold": 0.5 } ], "duration": 0 },
          { "to": "Attack", "conditions": [ { "parameter": "attack", "mode": "true" } ], "duration": 0.5 },
          { "to": "Sulk", "conditions": [ { "parameter": "mood", "mode": "equals", "threshold": 0 } ], "duration": 0 } ] },
      { "name": "Walk", "clip": "walk", "speed": 2, "transitions": [
          { "to": "Idle", "conditions": [ { "parameter": "speed", "mode": "less", "threshold": 0.5 } ], "duration": 0.25 } ] },
      { "name": "Attack", "clip": "bite", "transitions": [
          { "to": "Idle", "exitTime": 0.75, "duration": 0.25,
            "conditions": [ { "parameter": "attack", "mode": "false" } ] } ] },
      { "name": "Hit", "clip": "hit", "transitions": [ { "to": "Idle", "exitTime": 1, "duration": 0 } ] },
      { "name": "Sulk" }
    ] } ] })";

struct AnimatorTest : AnimFixture {
    Animator* animator = nullptr;

    void SetUp() override {
        const ClipSet set = clips(kClips);
        // The loader callback ignores the path it is asked for and returns a copy of the parsed
        // set, so the "clips.json" named in kController need not exist.
        auto controller = parseController(kController, "test.controller.json", log, [&](std::string_view) {
            return std::make_shared<const ClipSet>(set);
        });
        ASSERT_TRUE(controller.has_value());
        // Some tests count or search log lines, so a complaint from parsing must stop the test
        // here rather than mix with theirs.
        ASSERT_EQ(captured.lines().size(), 0u);
        animator = &model.addComponent<Animator>();
        animator->setController(std::make_shared<const AnimatorController>(std::move(*controller)));
    }

    [[nodiscard]] std::string_view current() const { return animator->currentStateInfo().name; }
    [[nodiscard]] float armX() const { return arm.transform().localPosition().x; }
};

TEST_F(AnimatorTest, FloatConditionsMoveBetweenStates) {
    frames(1);
    EXPECT_EQ(current(), "Idle");
    animator->setFloat("speed", 0.4f);
    frames(1);
    EXPECT_EQ(current(), "Idle") << "0.4 is not greater than 0.5";
    animator->setFloat("speed", 3);
    frames(1);
    EXPECT_EQ(current(), "Walk");
    EXPECT_FLOAT_EQ(armX(), 1) << "a zero-length transition shows the new state in the same frame";
    // 0 is below Walk's threshold of 0.5. The next frame only starts the blend to Idle; the two
    // after it, 0.125 s each, use up its 0.25 s.
    animator->setFloat("speed", 0);
    frames(1);
    EXPECT_TRUE(animator->isInTransition());
    EXPECT_EQ(current(), "Walk") << "during a transition the current state is the one being left";
    EXPECT_EQ(animator->nextStateInfo().name, "Idle");
    frames(2);  // 0.25 s
    EXPECT_FALSE(animator->isInTransition());
    EXPECT_EQ(current(), "Idle");
    EXPECT_FLOAT_EQ(animator->getFloat("speed"), 0);
}

TEST_F(AnimatorTest, BoolTransitionBlendsAndWaitsForExitTime) {
    animator->setBool("attack", true);
    frames(1);
    ASSERT_EQ(animator->nextStateInfo().name, "Attack");
    frames(2);  // 0.25 of a 0.5 s blend from x 0 to x 4
    EXPECT_FLOAT_EQ(armX(), 2);
    // The remaining 0.25 s of the blend takes two frames, after which the arm has the full 4 of
    // the bite clip.
    frames(2);
    EXPECT_EQ(current(), "Attack");
    EXPECT_FLOAT_EQ(armX(), 4);
    animator->setBool("attack", false);
    // Attack began at the frame its transition started (0.125 s); its exit time 0.75 falls at 0.875 s.
    frames(1);
    EXPECT_FALSE(animator->isInTransition()) << "before the exit time the condition alone is not enough";
    // Five frames have passed since Attack began, those of the blend included: 5 × 0.125 s over a
    // 1 s clip is 0.625. One more gives exactly 0.75, which is enough for the exit time.
    EXPECT_FLOAT_EQ(animator->currentStateInfo().normalizedTime, 0.625f);
    frames(1);
    EXPECT_TRUE(animator->isInTransition());
    EXPECT_EQ(animator->nextStateInfo().name, "Idle");
}

TEST_F(AnimatorTest, TriggerIsConsumedAndExitTimeLeavesWithoutConditions) {
    animator->setTrigger("gethit");
    // A trigger reads as true through getBool while it is set and waiting to be used.
    EXPECT_TRUE(animator->getBool("gethit"));
    frames(1);
    EXPECT_EQ(current(), "Hit");
    EXPECT_FALSE(animator->getBool("gethit")) << "taking the transition uses the trigger up";
    frames(3);  // 0.375 of the 0.5 s clip
    EXPECT_EQ(current(), "Hit");
    frames(1);  // normalised time reaches 1
    EXPECT_EQ(current(), "Idle");
    // Hit can be entered from any state, so a trigger that was still set would pull Idle back into
    // it here.
    frames(4);
    EXPECT_EQ(current(), "Idle") << "an unset trigger does not fire again";
}

TEST_F(AnimatorTest, IntConditionAndDefaults) {
    EXPECT_EQ(animator->getInteger("mood"), 2);
    // The default must already hold in this first frame: with mood at 0 the animator would go to
    // Sulk at once.
    frames(1);
    EXPECT_EQ(current(), "Idle");
    animator->setInteger("mood", 0);
    frames(1);
    EXPECT_EQ(current(), "Sulk");
    EXPECT_FLOAT_EQ(animator->currentStateInfo().length, 1) << "an empty state lasts a second";
}

TEST_F(AnimatorTest, StateInfoHashesAndNormalizedTime) {
    animator->setFloat("speed", 1);
    frames(1);  // enters Walk at time 0
    frames(3);  // 0.375 s at speed 2, clip of 1 s
    const AnimatorStateInfo info = animator->currentStateInfo(0);
    // A state answers to two hashes, one of its bare name and one of layer name, dot and state
    // name.
    EXPECT_EQ(info.shortNameHash, Animator::stringToHash("Walk"));
    EXPECT_EQ(info.fullPathHash, Animator::stringToHash("Base Layer.Walk"));
    EXPECT_NE(info.shortNameHash, info.fullPathHash);
    EXPECT_TRUE(info.isName("Walk"));
    EXPECT_TRUE(info.isName("Base Layer.Walk"));
    EXPECT_FALSE(info.isName("Idle"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.75f);
    // This is the length of the clip itself, not the 0.5 s that a round takes at speed 2.
    EXPECT_FLOAT_EQ(info.length, 1);
    EXPECT_FLOAT_EQ(info.speed, 2);
    // Two frames at speed 2 add 0.5 to 0.75, and the result is not wrapped back to 0.25.
    frames(2);
    EXPECT_FLOAT_EQ(animator->currentStateInfo().normalizedTime, 1.25f)
        << "a looping state counts its rounds";
    EXPECT_TRUE(animator->hasState(0, Animator::stringToHash("Attack")));
    EXPECT_FALSE(animator->hasState(0, Animator::stringToHash("Fly")));
    // The top bit of this value is set, so as a signed hash it is negative; the cast makes both
    // sides the same type.
    EXPECT_EQ(animatorHash("a"), static_cast<std::int32_t>(0xe40c292cu)) << "FNV-1a, stable across runs";
}

TEST_F(AnimatorTest, PlayAndCrossFadeByNameOrFullPath) {
    // No frame has run yet: play switches the state within the call, while the arm is checked only
    // after a frame.
    animator->play("Attack");
    EXPECT_EQ(current(), "Attack");
    frames(1);
    EXPECT_FLOAT_EQ(armX(), 4);
    animator->play("Attack");
    EXPECT_FLOAT_EQ(animator->currentStateInfo().normalizedTime, 0.125f)
        << "playing the current state keeps its time";
    // The third argument is a normalised start time, so Hit begins 0.25 s into its 0.5 s clip.
    animator->play("Base Layer.Hit", 0, 0.5f);
    EXPECT_EQ(current(), "Hit");
    EXPECT_FLOAT_EQ(animator->currentStateInfo().normalizedTime, 0.5f);
    animator->crossFade("Idle", 1);  // 1 × the 0.5 s of Hit
    // Half of the 0.5 s fade has passed, so the arm is midway between 8 and 0. Hit also reaches
    // normalised time 1 here, but its own zero-length exit to Idle must not cut the fade short, or
    // the arm would already be at 0.
    frames(2);
    EXPECT_FLOAT_EQ(armX(), 8 * 0.5f);
    // This duration is in seconds, not in lengths of the current state. The call comes while the
    // fade to Idle is still running and replaces its target, so two frames are enough to arrive in
    // Walk.
    animator->crossFadeInFixedTime("Walk", 0.25f);
    EXPECT_TRUE(animator->isInTransition());
    frames(2);
    EXPECT_EQ(current(), "Walk");
}

TEST_F(AnimatorTest, BadNamesLogOnceAndChangeNothing) {
    animator->play("Fly");
    animator->crossFade("Fly", 0.2f);
    animator->setFloat("sped", 1);
    animator->setFloat("sped", 2);
    // If the bool were converted to 1, speed would pass Idle's threshold and the frame below would
    // enter Walk; the value must stay 0.
    animator->setBool("speed", true);  // a float, not a bool
    EXPECT_FALSE(animator->getBool("nothing"));
    // play and crossFade both asked for "Fly", yet there is one warning: it is given once per
    // name, not once per call.
    EXPECT_EQ(captured.count(LogLevel::Warning, "no state \"Fly\""), 1u);
    EXPECT_EQ(captured.count(LogLevel::Warning, "no parameter \"sped\""), 1u);
    EXPECT_TRUE(captured.contains("animator parameter \"speed\" is a float, not a bool"));
    EXPECT_TRUE(captured.contains("ANIM: 'Model': "));
    frames(1);
    EXPECT_EQ(current(), "Idle");
    EXPECT_EQ(animator->getFloat("speed"), 0);
}

TEST_F(AnimatorTest, ClipEventsOfTheCurrentStateFire) {
    auto& counter = model.addComponent<EventCounter>();
    animator->setFloat("speed", 1);
    frames(1);
    // Walk's time runs from 0 to 2, passing the event at 0.5 once in each round, at 0.5 and 1.5.
    frames(8);  // 1 s at speed 2: two rounds of walk
    EXPECT_EQ(counter.bites, 2);
}

TEST_F(AnimatorTest, StandsStillAtTimeScaleZeroAndWithoutAController) {
    animator->setFloat("speed", 1);
    // The first frame enters Walk and the second moves it to 0.25, so the time compared below is
    // not merely a starting value of 0.
    frames(2);
    world.time().timeScale = 0;
    const float before = animator->currentStateInfo().normalizedTime;
    frames(5);
    EXPECT_FLOAT_EQ(animator->currentStateInfo().normalizedTime, before);

    SceneObject& other = world.createObject("Empty");
    Animator& bare = other.addComponent<Animator>();
    // Without a controller the queries still answer, with an empty name and no layers, and the log
    // names the object concerned.
    frames(1);
    EXPECT_EQ(bare.currentStateInfo().name, "");
    EXPECT_EQ(bare.layerCount(), 0);
    EXPECT_TRUE(captured.contains("ANIM: 'Empty': the Animator has no controller"));
}

}  // namespace
}  // namespace pavouk::testing
