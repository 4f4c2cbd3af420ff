// The option controls: look sensitivities and volume restored at creation and set by the sliders,
// the options page, and the touch controls the UI switches.

#include <cmath>

#include "options/apply_options.h"
#include "player_fixture.h"
#include "shared/options_table.h"
#include "shared/stored_keys.h"

namespace pavouk::player_test {
namespace {

// A rig with look and volume sliders, a pause page, an options page and touch controls. Settings,
// audio and input belong to the world and outlive a rig, so a test can throw one rig away and see
// what the next one restores.
struct Controls : PlayerWorld {
    Slider* vertical = nullptr;
    Slider* horizontal = nullptr;
    Slider* volume = nullptr;
    SceneObject* pausePanel = nullptr;
    SceneObject* optionsPage = nullptr;
    TouchPad* pad = nullptr;
    TouchButton* shoot = nullptr;
    Rig rig;

    Slider& slider(SceneObject& canvas, const char* name, float low, float high, const char* operation) {
        auto& s = world.createObject(name, &canvas).addComponent<Slider>();
        s.minValue = low;
        s.maxValue = high;
        // Names the method run on the slider's target when the value changes. The target is set in
        // build(), once the player is at hand.
        s.operation = operation;
        return s;
    }
    /// The rig with its option sliders and pages, created with the store as it is now.
    Rig build() {
        return makeRig({0, 0, 0}, [&](Rig& r) {
            SceneObject& canvas = world.createObject("Canvas", r.root);
            canvas.addComponent<Canvas>();
            pausePanel = &world.createObject("Pause", &canvas);
            optionsPage = &world.createObject("Options", &canvas);
            // The sliders sit on this hidden page, so restoring their values must not depend on
            // the page being open.
            optionsPage->setActive(false);
            vertical = &slider(*optionsPage, "Vertical", 10, 150, "sliderY");
            horizontal = &slider(*optionsPage, "Horizontal", 10, 150, "sliderX");
            volume = &slider(*optionsPage, "Volume", 0, 1, "audioss");
            for (Slider* s : {vertical, horizontal, volume}) s->target = r.player;
            pad = &world.createObject("FreeLookTouchPad", &canvas).addComponent<TouchPad>();
            shoot = &world.createObject("Shoot", &canvas).addComponent<TouchButton>();
            // The order matters: vertical look, horizontal look, volume.
            r.pc->slidery = {vertical, horizontal, volume};
            // The first entry is the page that options() hides and optionsBack() shows again; the
            // second is the options page itself.
            r.pc->pauseObj = {pausePanel, optionsPage};
        });
    }
    /// Throws the last rig away and builds a new one, as the next level start does.
    void nextLevel() {
        // The raw pointers to sliders, pages and touch controls dangle from here until build()
        // sets them again, so nothing may use them in between.
        world.destroy(*rig.root);
        steps(1);
        rig = build();
        steps(1);
    }
};

TEST_F(Controls, CreationRestoresTheStoredTouchSensitivitiesAndLeavesPointerAndStickAlone) {
    settings.setFloat("Xosa", 30);
    settings.setFloat("Yosa", 90);
    // Starts away from 1, so the check at the end proves that creation itself set full volume.
    audio.setMasterVolume(0.2f);
    rig = build();
    // No step has run since build(), so the values must already be in place when creation ends.
    EXPECT_EQ(horizontal->value, 30);
    EXPECT_EQ(vertical->value, 90);
    EXPECT_EQ(ui.touchControls().axisSensitivity("HorizontalFreeLook"), 30);
    EXPECT_EQ(ui.touchControls().axisSensitivity("VerticalFreeLook"), 90);
    EXPECT_EQ(pad->horizontalSensitivity, 30);
    EXPECT_EQ(pad->verticalSensitivity, 90);
    // The mouse and the stick have sensitivities of their own (the options panels).
    EXPECT_FLOAT_EQ(scaleOf("Mouse X", "mouse x"), defaultScaleOf("Mouse X", "mouse x"));
    // Compared with the default scale because the stored 30 and 90 are meant for touch and must
    // not leak into the stick or the mouse.
    EXPECT_FLOAT_EQ(scaleOf("Mouse X", "pad rightx"), defaultScaleOf("Mouse X", "pad rightx"));
    EXPECT_FLOAT_EQ(scaleOf("Mouse Y", "mouse y"), defaultScaleOf("Mouse Y", "mouse y"));
    EXPECT_EQ(scaleOf("Mouse X", "touch HorizontalFreeLook"), 1) << "touch carries its own sensitivity";
    EXPECT_EQ(audio.masterVolume(), 1);
    EXPECT_EQ(volume->value, 1);
}

TEST_F(Controls, AStoredSensitivityOutsideTheSliderIsLoggedAndReplaced) {
    struct Case {
        // A missing key and a stored zero are separate cases, though both must end at the
        // first-run value. The sliders run from 10 to 150, so 0, -5 and 1000 are out of range. NaN
        // compares false with both limits, so a plain test for too low or too high would let it
        // through.
        const char* what;
        bool stored;
        float value;
    } cases[] = {{"lost key", false, 0},
                 {"zero", true, 0},
                 {"negative", true, -5},
                 {"too large", true, 1000},
                 {"not a number", true, NAN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so the count of exactly one warning belongs to this case alone.
        captured.clear();
        if (c.stored)
            settings.setFloat("Xosa", c.value);
        else
            settings.deleteKey("Xosa");
        settings.setFloat("Yosa", 45);
        // The first case has no rig yet. Later ones must remove the old one first, or two players
        // would be in the world.
        if (rig.root) world.destroy(*rig.root);
        steps(1);
        rig = build();
        EXPECT_EQ(horizontal->value, kFirstRunSensitivity);
        EXPECT_EQ(ui.touchControls().axisSensitivity("HorizontalFreeLook"), kFirstRunSensitivity);
        EXPECT_EQ(vertical->value, 45) << "the other axis is untouched";
        EXPECT_EQ(captured.count(LogLevel::Warning, "stored \"Xosa\""), 1u);
    }
}

TEST_F(Controls, TheLookSlidersApplyAtOnceAndCarryToTheNextLevel) {
    settings.setFloat("Xosa", 60);
    settings.setFloat("Yosa", 60);
    rig = build();
    steps(1);
    // setValue runs the slider's operation at once, so the touch control and the store are checked
    // without a step.
    horizontal->setValue(120);
    EXPECT_EQ(ui.touchControls().axisSensitivity("HorizontalFreeLook"), 120);
    EXPECT_FLOAT_EQ(scaleOf("Mouse X", "mouse x"), defaultScaleOf("Mouse X", "mouse x"));
    EXPECT_EQ(settings.getFloat("Xosa"), 120);
    vertical->setValue(20);
    EXPECT_EQ(ui.touchControls().axisSensitivity("VerticalFreeLook"), 20);
    EXPECT_EQ(settings.getFloat("Yosa"), 20);

    // The new sliders start from nothing, so the 120 and the 20 can only come back through the
    // store.
    nextLevel();
    EXPECT_EQ(horizontal->value, 120);
    EXPECT_EQ(vertical->value, 20);
    EXPECT_EQ(ui.touchControls().axisSensitivity("HorizontalFreeLook"), 120);
}

TEST_F(Controls, ThePointerTurnsTheViewByTheMouseSensitivityNotByTheTouchSlider) {
    settings.setFloat("Xosa", 60);
    settings.setFloat("Yosa", 60);
    rig = build();
    steps(1);
    // The same mouse movement three times: the touch slider halved, then the mouse sensitivity halved.
    script.at(input.frame()).pointerMove({400, 360});
    // Leaves the pointer at x 400, so the moves below to 460, 520 and 580 are 60 each and their
    // turns can be compared.
    steps(2);
    float turns[3];
    for (int i = 0; i < 3; ++i) {
        // The changes add up: the touch slider stays at 30 in the third round. That is harmless
        // because the second round shows that it has no effect on the pointer.
        if (i == 1) horizontal->setValue(30);
        if (i == 2) {
            setOptionValue(&settings, kMouseSensitivity, 30);
            applyStoredOptions(world);
        }
        // Read anew before each move, since the turns accumulate.
        const float yaw0 = rig.player->transform().localEulerAngles().y;
        script.at(input.frame()).pointerMove({400 + 60.0f * (i + 1), 360});
        steps(2);
        turns[i] = deltaAngle(yaw0, rig.player->transform().localEulerAngles().y);
    }
    // A view that did not turn at all would pass the two checks below, as their tolerance is 2% of
    // this first turn.
    EXPECT_GT(std::abs(turns[0]), 0.1f);
    EXPECT_NEAR(turns[1], turns[0], std::abs(turns[0]) * 0.02f) << "the touch pad's slider";
    EXPECT_NEAR(turns[2], turns[0] / 2, std::abs(turns[0]) * 0.02f) << "the mouse's own sensitivity";
}

TEST_F(Controls, TheVolumeSliderAppliesAtOnceButEachLevelStartsAtFullVolume) {
    rig = build();
    steps(1);
    volume->setValue(0.3f);
    EXPECT_FLOAT_EQ(audio.masterVolume(), 0.3f);
    EXPECT_FLOAT_EQ(settings.getFloat("audio"), 0.3f);
    // The 0.3 is in the store by now, yet the new level must ignore it, unlike the look
    // sensitivities.
    nextLevel();
    EXPECT_EQ(audio.masterVolume(), 1);
    EXPECT_EQ(volume->value, 1);
}

TEST_F(Controls, TheOptionsPageReplacesItsPageAndGivesItBack) {
    rig = build();
    rig.pc->options();
    EXPECT_FALSE(pausePanel->activeSelf());
    EXPECT_TRUE(optionsPage->activeSelf());
    rig.pc->optionsBack();
    EXPECT_TRUE(pausePanel->activeSelf());
    EXPECT_FALSE(optionsPage->activeSelf());
}

TEST_F(Controls, TheUiSwitchesTheLookPadsSwipeInAndTheFireButton) {
    rig = build();
    rig.pc->TouchPadSwipe(true);
    EXPECT_TRUE(pad->swipeIn);
    rig.pc->TouchPadSwipe(false);
    EXPECT_FALSE(pad->swipeIn);
    // Despite the names, fire() hides the touch fire button and noFire() shows it again.
    rig.pc->fire();
    EXPECT_TRUE(shoot->hidden);
    rig.pc->noFire();
    EXPECT_FALSE(shoot->hidden);
}

TEST_F(Controls, MissingSlidersAreLoggedNotFatal) {
    // Built without the callback, so slidery and pauseObj stay empty. The calls below only have to
    // return and leave an error in the log.
    rig = makeRig({0, 0, 0});
    EXPECT_GE(captured.count(LogLevel::Error, "slidery[0]"), 1u);
    rig.pc->sliderX();
    rig.pc->audioss();
    rig.pc->options();
    EXPECT_GE(captured.count(LogLevel::Error, "pauseObj[0] is not set"), 1u);
}

}  // namespace
}  // namespace pavouk::player_test
