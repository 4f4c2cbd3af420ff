// The automatic firearm's own parts: cartridges arriving 35 % into the reload, and the magazine
// display of eight cartridge models.

#include "weapons/machine_gun.h"

#include <gtest/gtest.h>

#include <string>

#include "firearm_rig.h"

namespace pavouk::weapons_test {
namespace {

using MachineGunTest = FirearmRig<machinegun>;

// Checks the moment of the transfer from both sides: two frames before 35 % of the clip nothing
// has moved, one frame after it 20 of the 25 reserve cartridges have, leaving 5. The second reload
// finds only those 5, so it ends with 5 loaded and 0 in reserve.
TEST_F(MachineGunTest, CartridgesArriveThirtyFivePercentIntoTheReload) {
    gun->currentammo = 20;
    gun->ammo = 25;
    ready();
    shoot(20);
    EXPECT_EQ(gun->currentammo, 0);
    EXPECT_FALSE(gun->isreloading);  // the last fire clip still plays
    ASSERT_TRUE(stepUntilReloading());
    const float started = world.time().time;

    const float refill = 0.35f * kReloadClip;
    stepFor(refill - 2 * kFrame);
    EXPECT_EQ(gun->currentammo, 0);
    EXPECT_EQ(gun->ammo, 25);
    stepFor(3 * kFrame);
    EXPECT_EQ(gun->currentammo, 20);
    EXPECT_EQ(gun->ammo, 5);
    EXPECT_NEAR(world.time().time - started, refill, 2 * kFrame);

    // A full clip length from here outlasts the remaining 65 %, so the gun can fire again.
    stepFor(kReloadClip);
    shoot(20);
    ASSERT_TRUE(stepUntilReloading());
    stepFor(kReloadClip + kFrame);
    EXPECT_EQ(gun->currentammo, 5);
    EXPECT_EQ(gun->ammo, 0);
    EXPECT_EQ(gun->ammoToReload, gun->ammoToReloadStatic);
}

TEST_F(MachineGunTest, AReloadMovesAtMostAmmoToReloadAndRestoresIt) {
    // Has to be set before the gun starts, because the later restore goes back to the amount read
    // then.
    gun->ammoToReload = 30;  // taken as the static amount at start
    gun->currentammo = 0;
    gun->ammo = 100;
    ready();
    ASSERT_TRUE(gun->isreloading || stepUntilReloading());
    // Changed before the cartridges arrive, so this reload moves 4 of the 100 and leaves 96,
    // although the reserve could have given 30.
    gun->ammoToReload = 4;  // a one-off smaller reload
    stepFor(kReloadClip + kFrame);
    EXPECT_EQ(gun->currentammo, 4);
    EXPECT_EQ(gun->ammo, 96);
    EXPECT_EQ(gun->ammoToReload, 30);
}

// One cartridge count with the display expected from two opposite starts, which separates what a
// count shows from what it merely leaves alone. From 1 to 6 the models above count + 1 are hidden
// and none is shown: 5 hides bullets 7 and 8 and makes bullet 6 next. At 8 or more the full row is
// shown, at 0 or less it is hidden.
struct DisplayCase {
    int currentammo;
    const char* fromAllShown;  // '1' shown, '0' hidden, bullet1 first
    const char* fromAllHidden;
    // Counts from one, so the test looks up bullets[next - 1].
    int next;  // 0: none
};

std::string pattern(const std::array<SceneObject*, 8>& bullets) {
    std::string out;
    for (SceneObject* b : bullets) out += b->activeSelf() ? '1' : '0';
    return out;
}

TEST_F(MachineGunTest, TheMagazineDisplayFollowsTheCartridgeCount) {
    const DisplayCase cases[] = {
        {20, "11111111", "11111111", 0}, {8, "11111111", "11111111", 0}, {6, "11111110", "00000000", 7},
        {5, "11111100", "00000000", 6},  {4, "11111000", "00000000", 5}, {3, "11110000", "00000000", 4},
        {2, "11100000", "00000000", 3},  {1, "11000000", "00000000", 2}, {0, "00000000", "00000000", 1},
        {-3, "00000000", "00000000", 1},
    };
    gun->ammo = 0;  // an empty magazine stays empty
    ready();
    for (const DisplayCase& c : cases) {
        for (bool allShown : {true, false}) {
            SCOPED_TRACE(std::to_string(c.currentammo) + (allShown ? " from all shown" : " from all hidden"));
            for (SceneObject* b : bullets) b->setActive(allShown);
            gun->currentammo = c.currentammo;
            step();
            EXPECT_EQ(pattern(bullets), allShown ? c.fromAllShown : c.fromAllHidden);
            EXPECT_EQ(gun->nextbullet.get(), c.next ? bullets[c.next - 1] : nullptr);
        }
    }
}

// Seven is the count missing from the table above, as it changes neither the models nor the next
// one. The test sets a state no count would produce, bullet 3 hidden and bullet 5 next, and
// expects a step to leave it so.
TEST_F(MachineGunTest, SevenCartridgesKeepTheDisplayAsTheLastShotLeftIt) {
    gun->currentammo = 8;
    ready();
    shoot(1);
    step();
    EXPECT_EQ(gun->currentammo, 7);
    EXPECT_EQ(pattern(bullets), "11111111");
    bullets[2]->setActive(false);
    gun->nextbullet = bullets[4];
    step();
    EXPECT_EQ(pattern(bullets), "11011111");
    EXPECT_EQ(gun->nextbullet.get(), bullets[4]);
}

// Follows one cartridge through the display. At count 1 bullets 1 and 2 show and 2 is next, so the
// shot leaves only bullet 1. The empty magazine then hides the row, and bullet 1 stays visible
// only as long as the trigger is held.
TEST_F(MachineGunTest, AHeldTriggerShowsTheNextCartridgeWhileAClipPlays) {
    gun->currentammo = 1;
    gun->ammo = 50;
    ready();
    press("Shoot");
    step();  // the last shot hides bullet 2
    EXPECT_EQ(shots->shots, 1);
    EXPECT_EQ(pattern(bullets), "10000000");
    step();  // empty: all hidden and bullet 1 next, then the held trigger shows it during the fire clip
    EXPECT_EQ(shots->shots, 1);
    EXPECT_EQ(gun->nextbullet.get(), bullets[0]);
    EXPECT_EQ(pattern(bullets), "10000000");
    release("Shoot");
    step();
    EXPECT_EQ(pattern(bullets), "00000000");
}

}  // namespace
}  // namespace pavouk::weapons_test
