// The player's options: each one stored by the panels' controls and put into effect where it belongs
// (the camera, the look axes, the mixer, the touch layout, the HUD, the display), again at the next
// start, and back when it is set back.

#include <cmath>
#include <functional>

#include "app/display_service.h"
#include "options/apply_options.h"
#include "options/option_controls.h"
#include "player/hud_look.h"
#include "player/player_fixture.h"
#include "player/player_options.h"
#include "player/touch_layout.h"
#include "render/camera.h"
#include "shared/options_table.h"
#include "shared/stored_keys.h"
#include "weapons/generic_shooter.h"
#include "weapons/weapon_root.h"

namespace pavouk::player_test {
namespace {

// Builds a small player scene by hand, changes options in the settings and checks what follows in
// the camera, weapon, look axes, mixer, display, touch controls and HUD. An option is stored
// either through a panel control or straight into the settings; after a direct write, a test that
// wants its effect calls applyStoredOptions(). build() fills the pointers below, so a test must
// call it before reading them. The later tests do without build(), because they only read option
// values or work with the input axes and a rig of their own.
struct OptionsWorld : PlayerWorld {
    DisplayService& display = world.addService(std::make_unique<DisplayService>(nullptr, &input, &ui));
    Camera* camera = nullptr;
    genericShooter* weapon = nullptr;
    WeaponRoot* weaponRoot = nullptr;
    RectTransform* shootRect = nullptr;
    RectTransform* pauseRect = nullptr;
    TouchJoystick* joystick = nullptr;
    Text* health = nullptr;
    Text* readout = nullptr;
    SceneObject* player = nullptr;
    Rig rig;

    // With both anchors at one point, size is the rectangle's own size; with anchors apart, it is
    // added to the span between them, so a zero size fills that span exactly.
    static RectTransform& place(SceneObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 size, Vec2 pos) {
        auto& rt = o.addComponent<RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.sizeDelta = size;
        rt.anchoredPosition = pos;
        return rt;
    }

    /// A player with a camera and a weapon (never woken: only its fields matter), touch controls laid
    /// out as the HUD has them, and the HUD's readouts; all built as a scene load builds them.
    void build() {
        SceneObject& root = world.createObject("Rig");
        // Everything below hangs under an inactive root, so no component wakes until its fields
        // and references are set. Turning the root on at the end wakes them together.
        root.setActive(false);
        player = &world.createObject("Player", &root);
        SceneObject& view = world.createObject("Main Camera", player);
        camera = &view.addComponent<Camera>();
        camera->fieldOfView = 60;
        player->addComponent<PlayerOptions>().camera = &view;
        SceneObject& rig = world.createObject("WeaponRoot", &view);
        // This object's own flag stays off when the root is turned on, so the weapon root and the
        // pistol remain inactive. The field of view and head bob checks therefore also show that
        // options reach inactive objects.
        rig.setActive(false);
        weaponRoot = &rig.addComponent<WeaponRoot>();
        weapon = &world.createObject("Pistol", &rig).addComponent<genericShooter>();
        // The two values differ so that the aiming ratio can be checked: at a field of view of 90,
        // aiming becomes 45 * 90 / 65, about 62.3.
        weapon->normalFOV = 65;
        weapon->aimFOV = 45;

        SceneObject& hud = world.createObject("HUD", &root);
        hud.addComponent<Canvas>();
        SceneObject& touch = world.createObject("Touch controls", &hud);
        place(touch, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        auto& layout = touch.addComponent<TouchLayout>();
        SceneObject& shoot = world.createObject("Shoot", &touch);
        shootRect = &place(shoot, {1, 1}, {1, 1}, {170, 170}, {-120, -150});
        shoot.addComponent<TouchButton>();
        SceneObject& stick = world.createObject("Joystick", &touch);
        place(stick, {0, 0.4f}, {0.42f, 1}, {0, 0}, {0, 0});
        joystick = &stick.addComponent<TouchJoystick>();
        joystick->radius = 80;
        SceneObject& pauseButton = world.createObject("Pause button", &touch);
        pauseRect = &place(pauseButton, {1, 0}, {1, 0}, {64, 64}, {-18, 16});
        pauseButton.addComponent<Button>();
        // Exempts the pause button from the layout's changes; the left-handed case relies on it.
        layout.keepInPlace = {&pauseButton};

        SceneObject& readouts = world.createObject("Readouts", &hud);
        SceneObject& healthObject = world.createObject("Health", &readouts);
        place(healthObject, {0, 0}, {0, 0}, {280, 40}, {32, 20});
        health = &healthObject.addComponent<Text>();
        health->fontSize = 28;
        readout = health;
        auto& look = hud.addComponent<HudLook>();
        look.health = Ref<Graphic>(health);
        // Only the parent group is listed, while the check reads the Health text inside it, so
        // scaling has to reach the children.
        look.scaled = {&readouts};
        root.setActive(true);
        // The tests' 1280 and 640 are this width and its half; change them together.
        ui.setScreenSize({1280, 720});
        steps(2);
    }

    // Runs a frame first, so that a layout change just made is included in the rectangle. It needs
    // build() to have set shootRect; an object without a screen rectangle gives an empty one.
    [[nodiscard]] UiRect shootOnScreen() {
        steps(1);
        return ui.screenRect(shootRect->object()).value_or(UiRect{});
    }
};

TEST_F(OptionsWorld, EachOptionIsStoredAndTakesEffectWhereItBelongs) {
    build();
    // Expected scales are written relative to these defaults, so the checks hold whatever numbers
    // the bindings use.
    const float mouseY = defaultScaleOf("Mouse Y", "mouse y");
    const float padY = defaultScaleOf("Mouse Y", "pad righty");
    const float mouseX = defaultScaleOf("Mouse X", "mouse x");
    const float padX = defaultScaleOf("Mouse X", "pad rightx");
    // Taken before any option changes; the size and left-handed cases and the final check compare
    // with it.
    const UiRect shootAtStart = shootOnScreen();
    struct Case {
        std::string_view key;
        float value;
        std::function<void()> check;
    };
    // The checks capture the locals above by reference and run only inside this test. A switch
    // needs a value other than its default here, or the loop below never calls next() on it.
    const Case cases[] = {
        {kFov, 90,
         [&] {
             EXPECT_EQ(camera->fieldOfView, 90);
             EXPECT_EQ(weapon->normalFOV, 90);
             EXPECT_FLOAT_EQ(weapon->aimFOV, 45.0f * 90 / 65) << "aiming zooms by the same ratio";
         }},
        {kInvertMouse, 1,
         [&] {
             EXPECT_FLOAT_EQ(scaleOf("Mouse Y", "mouse y"), -mouseY);
             EXPECT_FLOAT_EQ(scaleOf("Mouse Y", "pad righty"), padY);
             EXPECT_FLOAT_EQ(scaleOf("Mouse X", "mouse x"), mouseX) << "only the vertical look turns round";
         }},
        {kInvertPad, 1,
         [&] {
             EXPECT_FLOAT_EQ(scaleOf("Mouse Y", "pad righty"), -padY);
             EXPECT_FLOAT_EQ(scaleOf("Mouse Y", "mouse y"), mouseY);
         }},
        {kHeadBob, 0,
         [&] {
             EXPECT_EQ(weaponRoot->normalbob, 0);
             EXPECT_EQ(weaponRoot->aimbob, 0);
         }},
        {kMouseSensitivity, 30,
         [&] {
             // The checks put the neutral setting at 60: 30 / 60 halves the mouse's scale, and 120
             // / 60 doubles the pad's in the case below. Each device must leave the other's scale
             // alone.
             EXPECT_FLOAT_EQ(scaleOf("Mouse X", "mouse x"), mouseX / 2);
             EXPECT_FLOAT_EQ(scaleOf("Mouse X", "pad rightx"), padX);
         }},
        {kPadSensitivity, 120,
         [&] {
             EXPECT_FLOAT_EQ(scaleOf("Mouse X", "pad rightx"), padX * 2);
             EXPECT_FLOAT_EQ(scaleOf("Mouse Y", "pad righty"), padY * 2);
             EXPECT_FLOAT_EQ(scaleOf("Mouse X", "mouse x"), mouseX);
         }},
        {kPadDeadZone, 0.4f,
         [&] {
             // One option sets the dead zone of all four axes, movement and look alike.
             for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"})
                 EXPECT_FLOAT_EQ(input.bindings().findAxis(axis)->deadZone, 0.4f) << axis;
         }},
        {kVolumeMaster, 0.5f, [&] { EXPECT_EQ(audio.mixVolume(), 0.5f); }},
        {kVolumeEffects, 0.25f, [&] { EXPECT_EQ(audio.channelVolume(AudioChannel::Effects), 0.25f); }},
        {kVolumeMusic, 0.75f, [&] { EXPECT_EQ(audio.channelVolume(AudioChannel::Music), 0.75f); }},
        {kVolumeInterface, 0, [&] { EXPECT_EQ(audio.channelVolume(AudioChannel::Interface), 0); }},
        {kShowFps, 1, [&] { EXPECT_TRUE(display.fpsCounter()); }},
        {kFullscreen, 1, [&] { EXPECT_TRUE(display.fullscreen()); }},
        {kVsync, 0, [&] { EXPECT_FALSE(display.vsync()); }},
        {kTouchSize, 1.5f,
         [&] {
             const UiRect r = shootOnScreen();
             EXPECT_NEAR(r.size.x, shootAtStart.size.x * 1.5f, 0.5f);
             // The gap to the right edge has to grow by the same factor as the button, so the
             // offset is scaled along with the size.
             EXPECT_NEAR(1280 - r.max().x, (1280 - shootAtStart.max().x) * 1.5f, 1)
                 << "grows from its corner";
             EXPECT_FLOAT_EQ(joystick->radius, 120);
         }},
        {kTouchOpacity, 0.4f, [&] { EXPECT_FLOAT_EQ(ui.touchControls().opacity, 0.4f); }},
        {kLeftHanded, 1,
         [&] {
             // The old gap on the right becomes the new gap on the left: a button ending 35 short
             // of the right edge must start 35 from the left one. Its height on the screen does
             // not change.
             const UiRect r = shootOnScreen();
             EXPECT_NEAR(r.min.x, 1280 - shootAtStart.max().x, 0.5f) << "mirrored to the left";
             EXPECT_NEAR(r.min.y, shootAtStart.min.y, 0.5f);
             EXPECT_EQ(pauseRect->anchorMin, Vec2(1, 0)) << "the pause button stays in its corner";
             EXPECT_EQ(pauseRect->anchoredPosition, Vec2(-18, 16));
         }},
        {kColourBlind, 1, [&] { EXPECT_EQ(health->color, HudLook::kSafeHealth); }},
        {kHudScale, 1.25f,
         [&] {
             EXPECT_FLOAT_EQ(readout->fontSize, 28 * 1.25f);
             EXPECT_FLOAT_EQ(readout->object().getComponent<RectTransform>()->anchoredPosition.x, 32 * 1.25f);
         }},
    };
    // Kept to show at the end that turning the colour-blind palette off brings back the content's
    // own colour.
    const Vec4 contentHealth = health->color;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key));
        const OptionSpec* option = findOption(c.key);
        ASSERT_NE(option, nullptr);
        // Set through a control of the panels, as the player does.
        SceneObject& control = world.createObject("Control");
        // The control wakes only after its key and range are set, because the slider's value is
        // checked straight after activation, with no frame in between.
        control.setActive(false);
        if (option->isSwitch) {
            auto& choice = control.addComponent<OptionChoice>();
            choice.key = std::string(c.key);
            control.setActive(true);
            // A switch has two positions, so one next() reaches the wanted value from the other
            // one.
            if (choice.current() != static_cast<int>(c.value)) choice.next();
        } else {
            auto& slider = control.addComponent<Slider>();
            slider.minValue = option->minValue;
            slider.maxValue = option->maxValue;
            slider.operation = "changed";
            control.addComponent<OptionSlider>().key = std::string(c.key);
            control.setActive(true);
            EXPECT_EQ(slider.value, option->defaultValue) << "the slider shows the stored value";
            // No frame runs between this and the checks on the store, so the value has to be
            // stored within the call.
            slider.setValue(c.value);
        }
        // Checked apart from the value, since a missing key would still read as the default.
        EXPECT_TRUE(settings.hasKey(c.key));
        EXPECT_FLOAT_EQ(optionValue(&settings, c.key), c.value);
        c.check();
        // Set back: the content's own state again.
        settings.deleteKey(c.key);
        // Deleting the key does not by itself undo the effect, so both apply functions run again.
        // Each case then starts from the defaults, which matters because touch size and
        // left-handed layout move the same button.
        applyStoredOptions(world);
        applyDisplayOptions(world);
        world.destroy(control);
    }
    EXPECT_EQ(health->color, contentHealth);
    // The field of view was raised to 90 and set back, so this fails if the original value was
    // lost or the scaling was applied on top of itself.
    EXPECT_EQ(weapon->normalFOV, 65);
    EXPECT_EQ(weaponRoot->normalbob, 1);
    EXPECT_NEAR(shootOnScreen().min.x, shootAtStart.min.x, 0.5f);
    EXPECT_FLOAT_EQ(scaleOf("Mouse Y", "mouse y"), mouseY);
}

TEST_F(OptionsWorld, StoredOptionsTakeEffectAtTheNextStart) {
    // The keys are spelled out here instead of using the constants, so the test fails if a
    // constant no longer matches the name in the store.
    settings.setFloat("fov", 100);
    settings.setInt("lefthanded", 1);
    settings.setFloat("touchsize", 0.8f);
    settings.setInt("colourblind", 1);
    settings.setInt("invertmouse", 1);
    // Runs before the camera, weapon and HUD exist, so these must pick up the stored values while
    // they are being built and stepped.
    applyStoredOptions(world);  // what the scene's OptionsApplier does
    build();
    EXPECT_EQ(camera->fieldOfView, 100);
    EXPECT_EQ(weapon->normalFOV, 100);
    const UiRect r = shootOnScreen();
    EXPECT_LT(r.max().x, 640) << "the fire button is on the left";
    // 170 * 0.8 is 136 at a screen height of 720, where the last factor is 1.
    EXPECT_NEAR(r.size.x, 170 * 0.8f * ui.screenSize().y / 720, 1);
    EXPECT_EQ(health->color, HudLook::kSafeHealth);
    EXPECT_LT(scaleOf("Mouse Y", "mouse y"), 0);
}

TEST_F(OptionsWorld, ADamagedStoreIsClampedAndAMissingKeyIsTheDefault) {
    // Values outside the range go to the nearest limit: 500 reads as 110 and 10 as 60. NAN has no
    // nearest limit and reads as the default, 65; a clamp made of plain comparisons would let it
    // through.
    struct Case {
        std::string_view key;
        float stored;
        float read;
    } cases[] = {{kFov, 500, 110},      {kFov, 10, 60},        {kFov, NAN, 65},
                 {kVolumeMusic, -1, 0}, {kTouchSize, 9, 1.6f}, {kPadDeadZone, 0, 0.05f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        settings.setFloat(c.key, c.stored);
        EXPECT_FLOAT_EQ(optionValue(&settings, c.key), c.read);
    }
    // A switch reads as 0 or 1, so a stored 7 counts as on.
    settings.setInt(kHeadBob, 7);
    EXPECT_EQ(optionValue(&settings, kHeadBob), 1);
    settings.setFloat(kInvertMouse, 1.0f);  // the other kind, as a hand-edited store may have it
    EXPECT_EQ(optionValue(&settings, kInvertMouse), 1);
    // Also clears what the cases above stored. A default outside its own range would be a value
    // the player could not set again with the slider.
    for (const OptionSpec& o : optionSpecs()) {
        settings.deleteKey(o.key);
        EXPECT_EQ(optionValue(&settings, o.key), o.defaultValue) << o.key;
        EXPECT_GE(o.defaultValue, o.minValue) << o.key;
        EXPECT_LE(o.defaultValue, o.maxValue) << o.key;
    }
}

TEST_F(OptionsWorld, InvertingTheMouseTurnsThePitchTheOtherWay) {
    rig = makeRig({0, 0, 0});
    floor();
    steps(2);
    float moved[2];
    for (int i = 0; i < 2; ++i) {
        setOptionValue(&settings, kInvertMouse, static_cast<float>(i));
        applyStoredOptions(world);
        // Puts the pointer at the same start in both passes, so the measured move is 60 up or down
        // the same axis each time. The pitch this step causes is discarded by the reset below.
        script.at(input.frame()).pointerMove({640, 360});
        steps(1);
        rig.pitch->rotationY = 0;
        script.at(input.frame()).pointerMove({640, 300});
        steps(1);
        moved[i] = rig.pitch->rotationY;
    }
    // Without this, a pitch that never moved would pass the next check, as 0 equals -0.
    EXPECT_GT(std::abs(moved[0]), 0.05f);
    EXPECT_FLOAT_EQ(moved[1], -moved[0]);
}

TEST_F(OptionsWorld, TheDeadZoneDecidesWhetherALightPushOnTheStickMoves) {
    // The stick must be past the dead zone to count: 0.3 moves at 0.19 but not at 0.4, and a push
    // of only 0.08 moves at 0.05.
    struct Case {
        float deadZone;
        float stick;
        bool moves;
    } cases[] = {{0.19f, 0.3f, true}, {0.4f, 0.3f, false}, {0.4f, 0.5f, true}, {0.05f, 0.08f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deadZone);
        setOptionValue(&settings, kPadDeadZone, c.deadZone);
        applyStoredOptions(world);
        script.at(input.frame()).padAxis("pad leftx", c.stick);
        steps(1);
        EXPECT_EQ(input.getAxisRaw("Horizontal") != 0, c.moves);
        // Lets the stick go, so the next case starts from rest.
        script.at(input.frame()).padAxis("pad leftx", 0);
        steps(1);
    }
}

}  // namespace
}  // namespace pavouk::player_test
