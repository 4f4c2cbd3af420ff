/*
 * Drives an on-screen joystick, look pad and fire button with scripted fingers and checks the axes
 * and buttons that come out of the input service. A test scripts touches by frame number, starting
 * at 0, and steps(n) then runs the next n frames, so the step counts decide which touches have
 * happened when a check is made. Settings such as sensitivity, visibility and swipe-in go through
 * TouchControls, which finds controls by name, or directly to a control. The checks cover which
 * control gets a finger, and when it lets go.
 */
#include "ui/touch_controls.h"

#include "ui/button.h"

#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace pavouk::ui_test {
namespace {

// The level's controls on a 1280x720 canvas: a floating joystick on the left half, the look pad on the
// right half, the fire button at the bottom right on top of the pad.
struct Touch : UiFixture {
    TouchJoystick& joystick = place("Joystick", {0, 0}, {640, 720}).addComponent<TouchJoystick>();
    TouchPad& pad = place("FreeLookTouchPad", {640, 0}, {640, 720}).addComponent<TouchPad>();
    // Covers x 1100 to 1250 and y 540 to 690, entirely inside the pad's area. The touches at
    // (1175, 615) hit its centre.
    TouchButton& shoot = place("Shoot", {1100, 540}, {150, 150}).addComponent<TouchButton>();
    TouchControls& controls = ui.touchControls();
};

TEST_F(Touch, JoystickFeedsMoveAxesScaledBySensitivity) {
    // Radius 70: a finger 35 px right of and 21 px above where it landed is half right, 0.3 up.
    script.at(0).touchDown(1, {200, 400}).at(1).touchMove(1, {235, 379}).at(3).touchUp(1);
    // Runs frames 0 and 1, the landing and the move. The two single steps below run frame 2, with
    // the finger resting, and frame 3, where it lifts.
    steps(2);
    EXPECT_NEAR(input.getAxisRaw("Horizontal"), 0.5f, 1e-4);
    EXPECT_NEAR(input.getAxisRaw("Vertical"), 0.3f, 1e-4);
    // Applies to a stick already held: the deflection of 0.5 stays as it is and the axis doubles
    // to 1.
    controls.setAxisSensitivity("Horizontal", 2);
    steps(1);
    EXPECT_NEAR(input.getAxisRaw("Horizontal"), 1.0f, 1e-4);
    EXPECT_FLOAT_EQ(joystick.horizontalSensitivity, 2);
    steps(1);
    EXPECT_FLOAT_EQ(input.getAxisRaw("Horizontal"), 0) << "the stick recentres when the finger lifts";
    EXPECT_FALSE(joystick.held());
}

TEST_F(Touch, JoystickDeflectionIsLimitedToItsRadius) {
    // The finger ends ten radii to the left. The deflection stops at -1 and the knob at 300 - 70 =
    // 230.
    script.at(0).touchDown(1, {300, 300}).at(1).touchMove(1, {300 - 700, 300});
    steps(2);
    EXPECT_NEAR(joystick.deflection().x, -1, 1e-4);
    EXPECT_EQ(joystick.centre(), Vec2(300, 300)) << "floating: centred where the finger landed";
    EXPECT_NEAR(joystick.knob().x, 230, 1e-3);
}

TEST_F(Touch, PadFeedsFingerSpeedTimesSensitivity) {
    controls.setAxisSensitivity("HorizontalFreeLook", 60);
    controls.setAxisSensitivity("VerticalFreeLook", 30);
    // 12.8 px right and 6.4 px up in one 1/60 s frame: 0.6 and 0.3 reference widths per second.
    script.at(0).touchDown(2, {900, 300}).at(1).touchMove(2, {912.8f, 293.6f});
    steps(2);
    // 12.8 px in a frame is 768 px per second, or 0.6 of the 1280 px reference width; times 60
    // that makes 36. The vertical speed is divided by the width too: 384 / 1280 = 0.3, times 30
    // makes 9.
    EXPECT_NEAR(input.getAxisRaw("HorizontalFreeLook"), 0.6f * 60, 1e-2);
    EXPECT_NEAR(input.getAxisRaw("VerticalFreeLook"), 0.3f * 30, 1e-2);
    EXPECT_NEAR(input.getAxisRaw("Mouse X"), 0.6f * 60, 1e-2) << "bound to the look axis";
    // Frame 2 has no scripted move. The pad reports speed, so its axis drops to zero, while a
    // joystick held still keeps its value.
    steps(1);
    EXPECT_FLOAT_EQ(input.getAxisRaw("HorizontalFreeLook"), 0) << "a resting finger does not turn";
    EXPECT_FLOAT_EQ(controls.axisSensitivity("VerticalFreeLook"), 30);
}

TEST_F(Touch, SensitivitySetBeforeTheControlExistsApplies) {
    controls.setAxisSensitivity("VerticalFreeLook", 45);
    // Added after the sensitivity was set, so the value has to be remembered by axis name and not
    // just copied to the controls present at the time.
    TouchPad& later = place("Later", {640, 0}, {10, 10}).addComponent<TouchPad>();
    EXPECT_FLOAT_EQ(later.verticalSensitivity, 45);
}

TEST_F(Touch, TwoFingersDriveTwoControlsAtOnce) {
    script.at(0)
        .touchDown(1, {200, 400})
        .touchDown(2, {900, 300})
        .at(1)
        .touchMove(1, {270, 400})
        .touchMove(2, {921.333f, 300});
    // The joystick finger moved 70 px, one full radius. The pad finger moved 21.333 px in a frame,
    // which is 1280 px or one reference width per second, so both axes read 1.
    steps(2);
    EXPECT_NEAR(input.getAxisRaw("Horizontal"), 1, 1e-4);
    EXPECT_NEAR(input.getAxisRaw("HorizontalFreeLook"), 1, 1e-2);
    EXPECT_EQ(joystick.finger(), 1);
    EXPECT_EQ(pad.finger(), 2);
}

TEST_F(Touch, ShootButtonFeedsTheNamedButton) {
    script.at(0).touchDown(3, {1175, 615}).at(3).touchUp(3);
    steps(1);
    EXPECT_TRUE(input.getButtonDown("Shoot"));
    EXPECT_TRUE(controls.buttonDown("Shoot"));
    EXPECT_FALSE(pad.held()) << "the button lies on top of the pad";
    // Frame 1: the button is still held, but the press itself is reported only in the frame where
    // it happened.
    steps(1);
    EXPECT_TRUE(input.getButton("Shoot"));
    EXPECT_FALSE(input.getButtonDown("Shoot"));
    steps(2);
    EXPECT_TRUE(input.getButtonUp("Shoot"));
    EXPECT_TRUE(shoot.released());
    EXPECT_FALSE(controls.buttonHeld("Shoot"));
}

TEST_F(Touch, HiddenControlIgnoresTouches) {
    script.at(0)
        .touchDown(3, {1175, 615})
        .at(2)
        .touchUp(3)
        .at(3)
        .touchDown(4, {200, 400})
        .at(4)
        .touchMove(4, {270, 400});
    ASSERT_TRUE(controls.setVisible("Shoot", false));  // the game's fire()
    joystick.hide();
    steps(2);
    EXPECT_FALSE(shoot.held());
    EXPECT_FALSE(input.getButton("Shoot"));
    EXPECT_TRUE(pad.held()) << "the finger fell through to the pad below the hidden button";
    // Frames 2 to 4: finger 3 lifts, then finger 4 drags 70 px over the hidden joystick, which
    // would be full deflection if the stick took it.
    steps(3);
    EXPECT_FALSE(joystick.held());
    EXPECT_FLOAT_EQ(input.getAxisRaw("Horizontal"), 0);
    // An unknown name is reported by the return value and a log message.
    EXPECT_FALSE(controls.setVisible("NoSuchControl", true));
    EXPECT_TRUE(captured.contains("no touch control named \"NoSuchControl\""));
}

TEST_F(Touch, HidingAHeldControlLetsGo) {
    // No touchUp is scripted, so the release checked below can only come from hide().
    script.at(0).touchDown(3, {1175, 615});
    steps(2);
    ASSERT_TRUE(input.getButton("Shoot"));
    shoot.hide();
    steps(1);
    EXPECT_FALSE(shoot.held());
    EXPECT_FALSE(input.getButton("Shoot"));
}

TEST_F(Touch, SwipeInTakesOverOnlyWhenAllowed) {
    // A finger landing on nothing (above the canvas' controls: a strip nobody covers) and sliding onto
    // the pad.
    pad.object().getComponent<RectTransform>()->anchoredPosition = {640, 100};
    script.at(0).touchDown(5, {900, 50}).at(1).touchMove(5, {900, 150}).at(2).touchMove(5, {910, 150});
    steps(3);
    EXPECT_FALSE(pad.held());
    ASSERT_TRUE(controls.setSwipeIn("FreeLookTouchPad", true));  // the game's TouchPadSwipe(true)
    // The same finger, still down since frame 0; no new touch is needed for the pad to take it
    // over.
    script.at(3).touchMove(5, {920, 150}).at(4).touchMove(5, {940, 150});
    steps(2);
    EXPECT_TRUE(pad.held());
    EXPECT_GT(input.getAxisRaw("HorizontalFreeLook"), 0);
}

TEST_F(Touch, ShownWhileTouchIsInUse) {
    // The steps below stop after frame 1, before any touch, after frame 2 with the first touch,
    // and after frame 5 with the key press.
    script.at(2).touchDown(1, {200, 400}).at(3).touchUp(1).at(5).keyDown("w");
    steps(2);
    EXPECT_FALSE(controls.shown()) << "a desktop player never touched";
    EXPECT_FALSE(ui.isPointerOverUi());
    steps(1);
    EXPECT_TRUE(controls.shown());
    EXPECT_TRUE(joystick.pressed()) << "the first touch already works the stick";
    steps(3);
    EXPECT_FALSE(controls.shown()) << "hidden after keyboard use";
    // With autoShow off the controls are shown even though the keyboard was used last.
    controls.autoShow = false;
    steps(1);
    EXPECT_TRUE(controls.shown());
}

TEST_F(Touch, ControlsFoundByName) {
    EXPECT_EQ(controls.find("FreeLookTouchPad"), &pad);
    // A controlName replaces the object's name in lookups, so "Shoot" no longer finds the button.
    shoot.controlName = "Fire";
    EXPECT_EQ(controls.find("Fire"), &shoot);
    EXPECT_EQ(controls.find("Shoot"), nullptr);
    pad.object().setActive(false);
    EXPECT_EQ(controls.find("FreeLookTouchPad"), nullptr) << "inactive controls leave the registry";
}

TEST_F(Touch, FingersOnControlsDoNotPressUiButtons) {
    // A menu button under the joystick's area: the joystick's finger must not click it.
    Button& b = place("Pause", {100, 100}, {100, 100}).addComponent<Button>();
    b.target = &receiverObject;
    b.operation = "konec";
    joystick.object().setParent(nullptr);  // moves the joystick to its own canvas drawn on top
    SceneObject& top = world.createObject("TouchCanvas");
    top.addComponent<Canvas>().sortOrder = 1;
    joystick.object().setParent(&top, false);
    // Both taps hit the middle of the Pause button. They start at frame 2 because ImGui needs
    // earlier frames to know its window.
    script.at(2).touchDown(1, {150, 150}).at(3).touchUp(1);
    script.at(6).touchDown(2, {150, 150}).at(7).touchUp(2);
    // Runs frames 0 to 4. The finger lifts in frame 3 and a click is delivered a frame later, so
    // one that got through would already be recorded.
    steps(5);
    EXPECT_TRUE(receiver.calls.empty());
    joystick.hide();
    // Runs frames 5 to 8, which covers the second tap in 6 and 7 and the delivery of its click in
    // 8.
    steps(4);
    EXPECT_EQ(receiver.calls.size(), 1u) << "with the stick hidden the tap reaches the button";
}

}  // namespace
}  // namespace pavouk::ui_test
