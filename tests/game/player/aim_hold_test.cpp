// Holding "Aim" aims the held weapon, from any device that feeds the button.

#include "player/aim_hold.h"
#include "player_fixture.h"
#include "weapons/machine_gun.h"

namespace pavouk::player_test {
namespace {

// A player with AimHold whose machine gun hangs under the camera. The tests drive the Aim button
// and watch the gun's aijm flag.
struct Aiming : PlayerWorld {
    Rig rig;
    machinegun* gun = nullptr;
    void SetUp() override {
        floor();
        // Inside the callback the rig must be reached through r, because the member rig is
        // assigned only after makeRig returns.
        rig = makeRig({0, 0, 0}, [&](Rig& r) {
            r.player->addComponent<AimHold>();
            SceneObject& weapon = world.createObject("arms@machinegun", r.camera);
            gun = &weapon.addComponent<machinegun>();
            // Every carried slot holds it, so it is the held weapon whatever the selector starts on.
            r.selector->Weapons = {&weapon, &weapon, &weapon};
        });
        steps(1);
    }
};

TEST_F(Aiming, TheHeldWeaponAimsExactlyWhileTheButtonIsHeld) {
    EXPECT_FALSE(gun->aijm);
    script.at(input.frame()).keyDown("mouse 1");
    steps(2);
    EXPECT_TRUE(gun->aijm);
    steps(5);
    EXPECT_TRUE(gun->aijm) << "held, not toggled every frame";
    script.at(input.frame()).keyUp("mouse 1");
    steps(2);
    EXPECT_FALSE(gun->aijm);
}

TEST_F(Aiming, ATogglePressedElsewhereIsBroughtBackInLine) {
    // Switches aiming on directly while the button is up. With no option stored and no touch used,
    // the button decides, so the next step must switch it off again.
    gun->aim1();
    ASSERT_TRUE(gun->aijm);
    steps(1);
    EXPECT_FALSE(gun->aijm);
}

TEST_F(Aiming, HoldOrToggleByTheStoredOptionElseByTheDevice) {
    struct Case {
        const char* name;
        int stored;  // "holdtoaim": 0 none, 1 hold, 2 toggle
        bool touch;  // the last device was the touch screen
        bool toggles;
    };
    // Without a stored value the last device decides: toggling after touch, holding otherwise. A
    // stored 1 or 2 overrides the device, which the last two cases show by pairing each choice
    // with the opposite default.
    const Case cases[] = {
        {"desktop default", 0, false, false},
        {"touch default", 0, true, true},
        {"hold chosen on touch", 1, true, false},
        {"toggle chosen on desktop", 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            settings.setInt("holdtoaim", c.stored);
        else
            settings.deleteKey("holdtoaim");
        // Makes the wanted device the last one used. Press and release fall on two successive
        // frames, and the three steps below pass both.
        if (c.touch)
            script.at(input.frame()).touchDown(5, {10, 10}).at(input.frame() + 1).touchUp(5);
        else
            script.at(input.frame()).keyDown("x").at(input.frame() + 1).keyUp("x");
        steps(3);
        // Cleared by hand so that each case starts without aiming, whatever the case before it
        // left.
        gun->aijm = false;
        script.at(input.frame()).buttonDown("Aim").at(input.frame() + 1).buttonUp("Aim");
        steps(4);
        EXPECT_EQ(gun->aijm, c.toggles) << "a press and release: aiming only when toggled";
        // When toggling, the first press left the aim on and this one turns it off. When holding,
        // each release has already ended it.
        script.at(input.frame()).buttonDown("Aim").at(input.frame() + 1).buttonUp("Aim");
        steps(4);
        EXPECT_FALSE(gun->aijm) << "a second press ends either way";
    }
}

TEST_F(Aiming, TheOptionButtonsStoreTheChoice) {
    AimHold* hold = rig.player->getComponent<AimHold>();
    // False stores 2 and true stores 1. Neither stores 0, which getInt could not tell from a
    // missing key, the state that leaves the decision to the device.
    hold->HoldToAim(false);
    EXPECT_EQ(settings.getInt("holdtoaim"), 2);
    EXPECT_FALSE(hold->holding());
    hold->HoldToAim(true);
    EXPECT_EQ(settings.getInt("holdtoaim"), 1);
    EXPECT_TRUE(hold->holding());
}

TEST_F(Aiming, APutAwayWeaponIsLeftAlone) {
    // All three slots hold this same object, so hiding it leaves no visible weapon for the button
    // to act on.
    gun->object().setActive(false);
    script.at(input.frame()).buttonDown("Aim");
    steps(2);
    EXPECT_FALSE(gun->aijm);
}

}  // namespace
}  // namespace pavouk::player_test
