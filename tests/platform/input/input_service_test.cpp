/*
 * Checks how the input service turns events into the state of keys, named buttons, axes, pointer
 * and touches. A test first plans events on the script by frame number, then calls step() once per
 * frame and queries the service after it. Edges such as down, up, pressed and released last for
 * one frame, so they must be read before the next step. Touch feeds bypass the script: they are
 * given after a step, count at once and are gone after the next step unless repeated. The suite
 * names are aliases of one fixture, and each test gets a fresh world.
 */
#include <gtest/gtest.h>

#include "input_fixture.h"

namespace pavouk::input_test {
namespace {

using Keys = InputFixture;

TEST_F(Keys, DownHeldUpOverFrames) {
    // at() sets the frame for the calls chained after it. Pressed at 1 and released at 4, the key
    // is held in frames 1 to 3; in frame 4 it reports up and no longer counts as held.
    script.at(1).keyDown("space").at(4).keyUp("space");
    struct Expect {
        bool held, down, up;
    };
    const Expect frames[] = {
        {false, false, false},  // 0
        {true, true, false},    // 1: pressed
        {true, false, false},   // 2
        {true, false, false},   // 3
        {false, false, true},   // 4: released
        {false, false, false},  // 5
    };
    for (int f = 0; f < 6; ++f) {
        step();
        EXPECT_EQ(input.getKey("space"), frames[f].held) << "frame " << f;
        EXPECT_EQ(input.getKeyDown("space"), frames[f].down) << "frame " << f;
        EXPECT_EQ(input.getKeyUp("space"), frames[f].up) << "frame " << f;
        EXPECT_FALSE(input.getKey("f")) << "another key stays up";
    }
}

TEST_F(Keys, PressAndReleaseInOneFrameReportBothEdges) {
    // The key ends the frame as it began, up. Comparing only the states at frame ends would lose
    // this tap, so both edges have to come from the events themselves.
    script.at(0).keyDown("f").keyUp("f");
    step();
    EXPECT_TRUE(input.getKeyDown("f"));
    EXPECT_TRUE(input.getKeyUp("f"));
    EXPECT_FALSE(input.getKey("f"));
    EXPECT_TRUE(input.anyKeyDown());
    step();
    EXPECT_FALSE(input.getKeyDown("f"));
    EXPECT_FALSE(input.anyKeyDown());
}

TEST_F(Keys, RepeatedPressIsNotANewEdge) {
    // The second press arrives with no release between, so the key stays held but gives no new
    // edge, and one press of escape goes back only once.
    script.at(0).keyDown("escape").at(1).keyDown("escape");
    step();
    EXPECT_TRUE(input.backPressed());
    step();
    EXPECT_FALSE(input.backPressed());
    EXPECT_TRUE(input.getKey("escape"));
}

using Buttons = InputFixture;

TEST_F(Buttons, NamedButtonFollowsAnyOfItsInputs) {
    // "Jump" is bound to space and the pad's A button.
    script.at(0).keyDown("space").at(1).keyDown("pad a").at(2).keyUp("space").at(3).keyUp("pad a");
    // At frame 2 space is released while the pad button is still down, so the button stays held;
    // it goes up at frame 3 with its last input.
    const bool held[] = {true, true, true, false};
    for (int f = 0; f < 4; ++f) {
        step();
        EXPECT_EQ(input.getButton("Jump"), held[f]) << "frame " << f;
    }
    EXPECT_TRUE(input.getButtonUp("Jump"));
}

TEST_F(Buttons, AnalogTriggerActsAsButtonWithEdges) {
    script.at(0)
        .padAxis("pad right trigger", 0.3f)
        .at(1)
        .padAxis("pad right trigger", 0.9f)
        .at(3)
        .padAxis("pad right trigger", 0.0f);
    step();
    EXPECT_FALSE(input.getButton("Shoot")) << "below the threshold";
    step();
    EXPECT_TRUE(input.getButton("Shoot"));
    EXPECT_TRUE(input.getButtonDown("Shoot"));
    // No event arrives in frame 2: the trigger keeps its last value of 0.9, so the button is held
    // without a second edge.
    step();
    EXPECT_TRUE(input.getButton("Shoot"));
    EXPECT_FALSE(input.getButtonDown("Shoot"));
    step();
    EXPECT_FALSE(input.getButton("Shoot"));
    EXPECT_TRUE(input.getButtonUp("Shoot"));
}

TEST_F(Buttons, ScriptedButtonWithoutBinding) {
    // The button is driven by its own name. It stays held through frame 1, which has no event,
    // until the planned release.
    script.at(0).buttonDown("Pause").at(2).buttonUp("Pause");
    step();
    EXPECT_TRUE(input.getButtonDown("Pause"));
    step();
    EXPECT_TRUE(input.getButton("Pause"));
    EXPECT_FALSE(input.getButtonDown("Pause"));
    step();
    EXPECT_TRUE(input.getButtonUp("Pause"));
    EXPECT_FALSE(input.getButton("Pause"));
}

TEST_F(Buttons, TouchFeedEdgesDoNotDependOnFeedOrder) {
    // The touch layer feeds after the devices are read; its edges compare with its last frame.
    step();
    input.feedTouchButton("Shoot", true);
    EXPECT_TRUE(input.getButton("Shoot"));
    EXPECT_TRUE(input.getButtonDown("Shoot"));
    step();
    // The button was fed last frame too, so there is no new edge. A feed counts for one frame, and
    // the touch layer has to repeat it for as long as the finger is down.
    input.feedTouchButton("Shoot", true);
    EXPECT_FALSE(input.getButtonDown("Shoot"));
    step();  // no feed: released
    EXPECT_FALSE(input.getButton("Shoot"));
    EXPECT_TRUE(input.getButtonUp("Shoot"));
}

using Axes = InputFixture;

TEST_F(Axes, RawKeysGiveWholeSteps) {
    script.at(0).keyDown("d").at(1).keyDown("a").at(2).keyUp("d").at(3).keyUp("a");
    // Opposite keys cancel: d alone gives 1, both give 0, a alone gives -1.
    const float expected[] = {1, 0, -1, 0};
    for (int f = 0; f < 4; ++f) {
        step();
        EXPECT_FLOAT_EQ(input.getAxisRaw("Horizontal"), expected[f]) << "frame " << f;
    }
}

TEST_F(Axes, SmoothedKeysRiseAndFallAtTheirRates) {
    // Sensitivity and gravity 3 per second: 0.05 per frame at 60 frames per second.
    script.at(0).keyDown("w").at(10).keyUp("w");
    // Ten steps play frames 0 to 9 and add 10 * 0.05 = 0.5, while the raw axis is at 1 from the
    // first frame. The release plays in the eleventh step, which already takes off 0.05.
    for (int f = 0; f < 10; ++f) step();
    EXPECT_NEAR(input.getAxis("Vertical"), 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(input.getAxisRaw("Vertical"), 1);
    step();
    EXPECT_NEAR(input.getAxis("Vertical"), 0.45f, 1e-4);
    // Twenty frames could take off 1.0 but only 0.45 is left, so the fall must stop at zero and
    // not swing to the other side.
    for (int f = 0; f < 20; ++f) step();
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 0);
}

TEST_F(Axes, ReversingSnapsThroughZero) {
    script.at(0).keyDown("d").at(10).keyUp("d").keyDown("a");
    // The eleventh step plays the reversal. With snap the value drops from 0.5 to 0 and then moves
    // one step to -0.05; without it, it would be 0.45.
    for (int f = 0; f < 11; ++f) step();
    EXPECT_NEAR(input.getAxis("Horizontal"), -0.05f, 1e-4);
}

TEST_F(Axes, GamepadDeadZone) {
    // Dead zone 0.19: values inside read 0, the rest is stretched to reach 1 at full tilt.
    const struct {
        // A tilt of 0.595 gives (0.595 - 0.19) / (1 - 0.19) = 0.405 / 0.81 = 0.5. The edge of the
        // zone, 0.19 itself, still reads 0.
        float stick, expected;
    } cases[] = {{0.0f, 0}, {0.1f, 0}, {-0.19f, 0}, {0.595f, 0.5f}, {-0.595f, -0.5f}, {1.0f, 1}, {-1.0f, -1}};
    std::int64_t frame = 0;
    // Each case gets a frame of its own, so the loop below must step exactly once per case and in
    // the same order.
    for (const auto& c : cases) script.at(frame++).padAxis("pad leftx", c.stick);
    for (const auto& c : cases) {
        step();
        EXPECT_NEAR(input.getAxisRaw("Horizontal"), c.expected, 1e-4) << "stick at " << c.stick;
    }
}

TEST_F(Axes, LargestSourceWinsAndUnknownReadsZero) {
    // After the dead zone the stick reads about -0.51. The larger size wins, sign kept; adding the
    // two would give about 0.49.
    script.at(0).padAxis("pad leftx", -0.6f).keyDown("d");
    step();
    EXPECT_FLOAT_EQ(input.getAxisRaw("Horizontal"), 1) << "the key beats the half-tilted stick";
    EXPECT_FLOAT_EQ(input.getAxisRaw("No such axis"), 0);
}

TEST_F(Axes, MouseAxesArePointerSpeedsUpPositive) {
    // The first move only sets a starting point; the second is the one measured. Screen y grows
    // downwards, so going from 100 to 96 reads as positive.
    script.at(0).pointerMove({100, 100}).at(1).pointerMove({110, 96});
    step();
    step();
    // 10 px right and 4 px up in one 1/60 s frame, times the default factor 0.03.
    EXPECT_NEAR(input.getAxisRaw("Mouse X"), 10 * 60 * 0.03f, 1e-3);
    EXPECT_NEAR(input.getAxisRaw("Mouse Y"), 4 * 60 * 0.03f, 1e-3);
    step();
    EXPECT_FLOAT_EQ(input.getAxisRaw("Mouse X"), 0) << "no movement, no speed";
}

TEST_F(Axes, ScriptedAxisHoldsUntilReleased) {
    script.at(0).axis("Vertical", 0.25f).at(3).axis("Vertical", 0);
    // Only frame 0 sets the axis. Frames 1 and 2 must still read 0.25, unlike a touch feed, which
    // lapses.
    for (int f = 0; f < 3; ++f) {
        step();
        EXPECT_FLOAT_EQ(input.getAxisRaw("Vertical"), 0.25f);
    }
    step();
    EXPECT_FLOAT_EQ(input.getAxisRaw("Vertical"), 0);
}

TEST_F(Axes, TouchAxesReachTheirBoundAxes) {
    step();
    // The fed name is itself an input bound to "Mouse X". The value arrives unscaled, without the
    // mouse factor and without smoothing.
    input.feedTouchAxis("HorizontalFreeLook", 2.5f);
    EXPECT_FLOAT_EQ(input.getAxisRaw("Mouse X"), 2.5f);
    EXPECT_FLOAT_EQ(input.getAxis("HorizontalFreeLook"), 2.5f) << "readable by its own name too";
    step();
    EXPECT_FLOAT_EQ(input.getAxisRaw("Mouse X"), 0) << "feeds last one frame";
}

using Pointer = InputFixture;

TEST_F(Pointer, MouseClickPressHoldRelease) {
    script.at(0).pointerDown({30, 40}).at(2).pointerUp();
    step();
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_EQ(input.pointerPosition(), Vec2(30, 40));
    step();
    EXPECT_FALSE(input.pointerPressed());
    EXPECT_TRUE(input.pointerHeld());
    step();
    EXPECT_TRUE(input.pointerReleased());
    EXPECT_FALSE(input.pointerHeld());
}

// Finger 7 landed first and so is the pointer. Finger 8 gets its own touch entry but neither moves
// the pointer nor causes a press.
TEST_F(Pointer, FirstFingerIsThePointerUntilLifted) {
    script.at(0)
        .touchDown(7, {500, 300})
        .at(1)
        .touchDown(8, {900, 100})
        .touchMove(7, {510, 300})
        .at(2)
        .touchUp(7);
    step();
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_EQ(input.lastDevice(), InputDevice::Touch);
    step();
    EXPECT_EQ(input.pointerPosition(), Vec2(510, 300)) << "the second finger does not take over";
    EXPECT_FALSE(input.pointerPressed());
    ASSERT_EQ(input.touches().size(), 2u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(input.touches()[0].delta, Vec2(10, 0));
    EXPECT_EQ(input.touches()[1].phase, TouchPhase::Began);
    step();
    EXPECT_TRUE(input.pointerReleased());
    step();
    // Finger 7 ended in the frame before and is now removed; the entry left is finger 8, which is
    // still down.
    EXPECT_EQ(input.touches().size(), 1u) << "an ended touch stays one frame";
}

TEST_F(Pointer, TapWithinOneFrameIsPressedAndReleased) {
    script.at(0).touchDown(1, {10, 10}).touchUp(1);
    step();
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_TRUE(input.pointerReleased());
    // The tap is over before anyone can ask, so held is false throughout. Code that waits for
    // pointerHeld() would miss such a tap and has to use the edges.
    EXPECT_FALSE(input.pointerHeld());
}

TEST_F(Pointer, StrayTouchEventsAreHarmless) {
    // Moving or lifting an unknown finger creates no touch. The second down of finger 5 reuses its
    // entry at the new position, so one touch is left, and a message is logged.
    script.at(0).touchMove(3, {1, 1}).touchUp(4).touchDown(5, {2, 2}).touchDown(5, {4, 2});
    step();
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].position, Vec2(4, 2));
    EXPECT_TRUE(captured.contains("touched down twice"));
}

/// A source that records what the service asks of the cursor.
struct CursorProbe : InputSource {
    // The service owns the probe, so the test reads the calls through its own vector. That vector
    // goes away before the service does, so the probe must not be called after the test body.
    std::vector<bool>* calls;
    explicit CursorProbe(std::vector<bool>* c) : calls(c) {}
    void poll(std::int64_t, std::vector<InputEvent>&) override {}
    void applyCursorLock(bool locked) override { calls->push_back(locked); }
};

TEST_F(Pointer, CursorLockReachesSourcesOnlyOnChange) {
    std::vector<bool> calls;
    input.addSource(std::make_unique<CursorProbe>(&calls));
    input.setCursorLocked(true);
    input.setCursorLocked(true);
    input.setCursorLocked(false);
    // Two entries for three calls: the repeated true is not passed on. Adding the source did not
    // call it either.
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(input.cursorLocked());
}

TEST_F(InputFixture, QuitFromScript) {
    script.at(1).quit();
    step();
    EXPECT_FALSE(input.quitRequested());
    step();
    EXPECT_TRUE(input.quitRequested());
    EXPECT_TRUE(script.finished());
}

TEST_F(InputFixture, DeviceInUseFollowsTheLastRealUse) {
    script.at(0).touchDown(1, {5, 5}).at(1).pointerMove({1, 1}).at(2).pointerMove({50, 50}).at(3).padAxis(
        "pad leftx", 0.9f);
    // The move to (1, 1) right after the touch does not take the device away from Touch; the later
    // move to (50, 50) does.
    const InputDevice expected[] = {InputDevice::Touch, InputDevice::Touch, InputDevice::KeyboardMouse,
                                    InputDevice::Gamepad};
    for (InputDevice d : expected) {
        step();
        EXPECT_EQ(input.lastDevice(), d);
    }
}

}  // namespace
}  // namespace pavouk::input_test
