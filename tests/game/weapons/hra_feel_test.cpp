// Shooting and handling in the real "Hra", played as a player plays it: bursts at the concrete wall of
// the range from the start, 41 units away, at 30 and 60 frames a second; strafing with the rig's own
// sway; the first weapon in the hands at once; switch presses queued; the reload key. The level's
// spiders are taken out after the start so that nothing but the player acts.

#if __has_include("engine.h")

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ai/core/ai_behaviors.h"
#include "anim/animation.h"
#include "level_run.h"
#include "player/camerarotate.h"
#include "player/playercontroller.h"
#include "weapon_world.h"
#include "weapons/firearm.h"
#include "weapons/weapon_root.h"
#include "weapons/weapon_selector.h"

namespace pavouk::weapons_test {
namespace {

struct HraFeel : pavouk::testing::RangeRun {
    // The carried weapons of a first run: pistol, assault rifle, submachine gun.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startAtTheRange(11, 0, 2, 4)); }
    void run(int frames, float dt) {
        engine->runUntil([] { return false; }, frames, dt);
    }
    [[nodiscard]] Firearm* heldGun() const { return held() ? held()->getComponent<Firearm>() : nullptr; }
};

struct BurstCase {
    int slot;   // carried place: 0 pistol, 1 assault rifle
    int shots;  // a full magazine
    float fps;
};

class HraBurst : public HraFeel, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(HraBurst, ABurstAimedAtTheConcreteWallStaysOnIt) {
    const BurstCase c = GetParam();
    if (c.slot > 0) {
        ASSERT_TRUE(runFor(1, [&] { return ready(); }));
        for (int i = 0; i < c.slot; ++i) selector->zmena();
        ASSERT_TRUE(runFor(4, [&] { return selector->currentWeapon == c.slot && ready(); }));
    }
    ASSERT_TRUE(runFor(2, [&] { return ready(); }));
    Firearm* gun = heldGun();
    ASSERT_NE(gun, nullptr);
    ASSERT_EQ(gun->currentammo, c.shots) << "a full magazine";

    SceneObject* wall = engine->world().find("Shooting range/Target concrete/Concrete wall");
    ASSERT_NE(wall, nullptr);
    auto& hits = wall->addComponent<DamageProbe>();
    aimAt(wall->transform().position() + Vec3(0, -1.1f, 0));  // the middle of the 2.2 high wall
    const float aimed = pitch->rotationY;

    const float dt = 1 / c.fps;
    script->at(now()).keyDown("mouse 0");
    float highest = aimed;
    for (int i = 0; i < static_cast<int>(6 * c.fps) && gun->currentammo > 0; ++i) {
        run(1, dt);
        highest = std::max(highest, pitch->rotationY);
    }
    script->at(now()).keyUp("mouse 0");
    ASSERT_EQ(gun->currentammo, 0) << "the whole magazine went";
    run(2, dt);
    const std::size_t rays = static_cast<std::size_t>(c.shots * gun->projectilecount);
    EXPECT_GE(hits.amounts.size() * 10, rays * 8)
        << hits.amounts.size() << " of " << rays << " rays on the wall; the view climbed " << highest - aimed
        << " degrees";
    EXPECT_GT(highest - aimed, 0.3f) << "each shot kicks the view";

    run(static_cast<int>(0.6f * c.fps), dt);
    EXPECT_NEAR(pitch->rotationY, aimed, 0.05f) << "the view settles back where it was aimed";
}

INSTANTIATE_TEST_SUITE_P(PistolAndRifle, HraBurst,
                         ::testing::Values(BurstCase{0, 12, 30}, BurstCase{0, 12, 60}, BurstCase{1, 30, 30},
                                           BurstCase{1, 30, 60}),
                         [](const ::testing::TestParamInfo<BurstCase>& i) {
                             return std::string(i.param.slot == 0 ? "Pistol" : "Rifle") + "At" +
                                    std::to_string(static_cast<int>(i.param.fps)) + "Fps";
                         });

TEST_F(HraFeel, StrafingAtFullSpeedTiltsTheWeaponsByAFewDegrees) {
    SceneObject* root = camera->find("WeaponRig/WeaponRoot");
    ASSERT_NE(root, nullptr);
    const auto* pc = player->getComponent<playercontroller>();
    for (const char* key : {"d", "a"}) {
        SCOPED_TRACE(key);
        script->at(now()).keyDown(key);
        runFrames(90);
        EXPECT_NEAR(std::abs(pc->localvelocity.x), pc->runspeed, 0.5f) << "full speed sideways";
        const float roll = std::abs(deltaAngle(root->transform().localEulerAngles().z, 0));
        EXPECT_GT(roll, 2) << "the strafe shows";
        EXPECT_LT(roll, 6) << "a tilt, not a roll";
        script->at(now()).keyUp(key);
        runFrames(60);
        EXPECT_LT(std::abs(deltaAngle(root->transform().localEulerAngles().z, 0)), 0.5f) << "upright again";
    }
}

TEST_F(HraFeel, TheFirstWeaponIsInTheHandsWhenTheLevelGivesControl) {
    ASSERT_NE(held(), nullptr);
    EXPECT_EQ(selector->currentWeapon, 0);
    EXPECT_TRUE(held()->activeInHierarchy()) << "no empty hands while the readout shows ammunition";
    // Only the short ready clip stands between the player and the first shot.
    ASSERT_TRUE(runFor(0.7f, [&] { return ready(); }));
    const int loaded = heldGun()->currentammo;
    script->at(now()).keyDown("mouse 0");
    runFrames(3);
    script->at(now()).keyUp("mouse 0");
    EXPECT_LT(heldGun()->currentammo, loaded);
}

struct PressCase {
    const char* name;
    std::vector<const char*> keys;  // tapped 0.15 s apart, the later ones while a switch runs
    int expected;                   // the carried place held at the end
};

TEST_F(HraFeel, SwitchPressesDuringASwitchAreQueuedNotDropped) {
    const PressCase cases[] = {
        {"E forward", {"e"}, 1},    {"E twice", {"e", "e"}, 2},  {"Q back", {"q"}, 2},
        {"Q twice", {"q", "q"}, 1}, {"E then Q", {"e", "q"}, 0},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(runFor(3, [&] { return ready() && held() == selector->weaponAt(0); }));
        runFrames(90);  // well clear of the last switch
        for (const char* key : c.keys) {
            script->at(now()).tapKey(key);
            runFrames(9);
        }
        runFor(4, [] { return false; });
        EXPECT_EQ(selector->currentWeapon, c.expected);
        EXPECT_TRUE(ready());
        // Back to the first weapon for the next case.
        while (selector->currentWeapon != 0) {
            selector->zmena();
            ASSERT_TRUE(runFor(3, [&] { return !selector->zmenit; }));
        }
    }
}

TEST_F(HraFeel, TheWheelSwitchesBothWays) {
    ASSERT_TRUE(runFor(1, [&] { return ready(); }));
    script->at(now()).wheel(1);
    ASSERT_TRUE(runFor(2, [&] { return selector->currentWeapon == 1 && ready(); })) << "wheel up: next";
    runFrames(60);
    script->at(now()).wheel(-1);
    ASSERT_TRUE(runFor(2, [&] { return selector->currentWeapon == 0 && ready(); })) << "wheel down: back";
}

TEST_F(HraFeel, TheReloadKeyFillsAMagazineThatIsNotFull) {
    ASSERT_TRUE(runFor(1, [&] { return ready(); }));
    Firearm* gun = heldGun();
    ASSERT_NE(gun, nullptr);
    const int magazine = gun->currentammo;
    const int reserve = gun->ammo;

    script->at(now()).tapKey("r");
    runFrames(30);
    EXPECT_FALSE(gun->isreloading) << "a full magazine is not reloaded";

    script->at(now()).keyDown("mouse 0");
    ASSERT_TRUE(runFor(2, [&] { return gun->currentammo <= magazine - 3; }));
    script->at(now()).keyUp("mouse 0").tapKey("r");  // pressed while the last shot's clip still plays
    ASSERT_TRUE(runFor(1, [&] { return gun->isreloading; })) << "the press was kept until it could reload";
    ASSERT_TRUE(runFor(3, [&] { return !gun->isreloading; }));
    EXPECT_EQ(gun->currentammo, magazine) << "topped up, not overfilled";
    // Three shots, or four if one more went before the release: only those left the reserve.
    EXPECT_GE(gun->ammo, reserve - 4);
    EXPECT_LE(gun->ammo, reserve - 3);

    gun->ammo = 0;
    script->at(now()).keyDown("mouse 0");
    runFrames(2);
    script->at(now()).keyUp("mouse 0");
    ASSERT_TRUE(runFor(1, [&] { return ready(); }));
    script->at(now()).tapKey("r");
    runFrames(30);
    EXPECT_FALSE(gun->isreloading) << "nothing in the reserve to reload from";
}

}  // namespace
}  // namespace pavouk::weapons_test

#endif
