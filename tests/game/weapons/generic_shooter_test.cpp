// The generic firearm's reload: the cartridges move when it starts, and the magazine model is hidden
// for its first half.

#include "weapons/generic_shooter.h"

#include <gtest/gtest.h>

#include "firearm_rig.h"

namespace pavouk::weapons_test {
namespace {

using GenericShooterTest = FirearmRig<genericShooter>;

// Runs the reload twice on one gun. With 25 in reserve an emptied magazine of 20 takes 20 and
// leaves 5; with 7 it takes 7 and leaves 0. The counts are read as soon as the reload is seen to
// start, so a transfer later in the clip would fail.
TEST_F(GenericShooterTest, TheReloadMovesTheCartridgesTheMomentItStarts) {
    struct Case {
        int reserve;
        int magazineAfter;
        int reserveAfter;
    };
    for (const Case& c : {Case{25, 20, 5}, Case{7, 7, 0}}) {
        SCOPED_TRACE(c.reserve);
        gun->currentammo = 20;
        gun->ammo = c.reserve;
        ready();
        shoot(20);
        EXPECT_FALSE(gun->isreloading);
        ASSERT_TRUE(stepUntilReloading());
        EXPECT_EQ(gun->currentammo, c.magazineAfter);
        EXPECT_EQ(gun->ammo, c.reserveAfter);
        // The selector's copies of the counts are compared only after one more step.
        step();
        EXPECT_EQ(selector->currentammo, c.magazineAfter);
        EXPECT_EQ(selector->totalammo, c.reserveAfter);
        // Lets this reload end before the next case sets its own counts on the same gun.
        stepFor(kReloadClip);
    }
}

// The waits are placed around two moments. Two frames short of half the clip the model is still
// hidden, and three frames later, one past half, it shows. The next wait ends two frames short of
// the full clip with switching still refused, and the last ends one frame past it.
TEST_F(GenericShooterTest, TheMagazineModelIsHiddenForTheFirstHalfAndSwitchingForTheWholeReload) {
    gun->currentammo = 1;
    ready();
    selector->canswitch = true;
    EXPECT_TRUE(magazine->activeSelf());
    shoot(1);
    ASSERT_TRUE(stepUntilReloading());
    EXPECT_FALSE(magazine->activeSelf());
    stepFor(kReloadClip / 2 - 2 * kFrame);
    EXPECT_FALSE(magazine->activeSelf());
    stepFor(3 * kFrame);
    EXPECT_TRUE(magazine->activeSelf());
    EXPECT_FALSE(selector->canswitch);
    stepFor(kReloadClip / 2 - 3 * kFrame);
    EXPECT_FALSE(selector->canswitch);
    stepFor(3 * kFrame);
    EXPECT_TRUE(selector->canswitch);
}

TEST_F(GenericShooterTest, HoldingTheTriggerDuringTheFireClipChangesNothing) {
    ready();
    press("Shoot");
    step();
    const int ammoAfterShot = gun->currentammo;
    // Taken after the shot's step, so the kick of that shot is already in it and only later
    // movement counts.
    const Vec3 position = weapon->transform().localPosition();
    for (int i = 0; i < 4; ++i) {
        step();
        EXPECT_EQ(shots->shots, 1);
        EXPECT_EQ(gun->currentammo, ammoAfterShot);
        EXPECT_TRUE(magazine->activeSelf());
    }
    // No kick while held back: only the aim step's ease toward the normal position moves it.
    EXPECT_LE(glm::distance(weapon->transform().localPosition(), position), 4 * kFrame + 1e-5f);
}

// The hidden state sits in the magazine's own active flag, which switching the weapon off and on
// does not reset, so readying has to show the model itself.
TEST_F(GenericShooterTest, ReadyingShowsAMagazineThatAnInterruptedReloadLeftHidden) {
    gun->currentammo = 1;
    ready();
    shoot(1);
    ASSERT_TRUE(stepUntilReloading());
    ASSERT_FALSE(magazine->activeSelf());
    weapon->setActive(false);
    weapon->setActive(true);
    weapon->broadcastMessage(msg::doNormal);
    EXPECT_TRUE(magazine->activeSelf());
    EXPECT_EQ(gun->currentammo, 20);  // the cartridges it had received stay
}

}  // namespace
}  // namespace pavouk::weapons_test
