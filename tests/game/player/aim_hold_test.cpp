// Holding "Aim" aims the held weapon, from any device that feeds the button.

#include "player/aim_hold.h"
#include "player_fixture.h"
#include "weapons/machine_gun.h"

namespace pavouk::player_test {
namespace {

struct Aiming : PlayerWorld {
    Rig rig;
    machinegun* gun = nullptr;
    void SetUp() override {
        floor();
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
    gun->aim1();
    ASSERT_TRUE(gun->aijm);
    steps(1);
    EXPECT_FALSE(gun->aijm);
}

TEST_F(Aiming, APutAwayWeaponIsLeftAlone) {
    gun->object().setActive(false);
    script.at(input.frame()).buttonDown("Aim");
    steps(2);
    EXPECT_FALSE(gun->aijm);
}

}  // namespace
}  // namespace pavouk::player_test
