// The first level, run headless through the engine the executable uses, with scripted input: it
// loads cleanly, the player walks to the slanted ladder, climbs onto the bunker, climbs back down and
// takes a health box; the level's supply boxes are scattered a second in.

#if __has_include("engine.h")

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/world.h"
#include "input/input_service.h"
#include "input/scripted_input.h"
#include "level_run.h"
#include "physics/character_controller.h"
#include "player/ammo.h"
#include "player/arscript.h"
#include "player/hpscript.h"
#include "player/playercontroller.h"
#include "player_fixture.h"
#include "scene/templates.h"
#include "store/settings.h"
#include "ui/text_label.h"
#include "weapons/weapon_selector.h"

namespace pavouk::player_test {
namespace {

// Starts the real level with fixed weapons and runs 30 frames before each test, so the player has
// landed and the components are running. A failed assertion in SetUp keeps the test body from
// running.
struct HraLevel : pavouk::testing::LevelRun {
    playercontroller* pc = nullptr;

    void SetUp() override {
        // The carried weapons of a first run: pistol, assault rifle, submachine gun.
        ASSERT_TRUE(startLevel("Hra", 7, pavouk::testing::carrying(0, 2, 4)));
        runFrames(30);
        pc = player->getComponent<playercontroller>();
        ASSERT_NE(pc, nullptr);
    }
    [[nodiscard]] Vec3 position() const { return player->transform().position(); }
    // Read from the weapon selector, which hides the weapons while the player is on a ladder.
    [[nodiscard]] bool climbing() const { return player->getComponent<weaponselector>()->hideweapons; }
    [[nodiscard]] bool grounded() const { return player->getComponent<CharacterController>()->isGrounded(); }
};

TEST_F(HraLevel, LoadsWithoutErrorsAndShowsTheReadouts) {
    EXPECT_EQ(captured.count(LogLevel::Error), 0u) << "the level's content is complete";
    auto* health = engine->world().find("Player rig/HUD/Readouts/Health");
    auto* armour = engine->world().find("Player rig/HUD/Readouts/Armor");
    ASSERT_NE(health, nullptr);
    ASSERT_NE(armour, nullptr);
    EXPECT_EQ(health->getComponent<Text>()->text, "Health : 100");
    EXPECT_EQ(armour->getComponent<Text>()->text, "Armor  : 100");
    EXPECT_TRUE(grounded());
    // The player's position is 1.08 above the surface underfoot. The ladder test adds the same
    // 1.08 to the roof's height.
    EXPECT_NEAR(position().y, 1.08f, 0.05f) << "standing on the ground";
}

TEST_F(HraLevel, ScattersThirtyFiveSupplyBoxesASecondIn) {
    World& world = engine->world();
    EXPECT_TRUE(world.findObjectsOfType<Ammo>().empty());
    // The condition never holds, so this runs for the full 0.6 seconds and its result is of no
    // interest.
    runFor(0.6f, [] { return false; });
    // 20 ammo, 10 health and 5 armour boxes make up the 35. None of them was there before the
    // wait.
    EXPECT_EQ(world.findObjectsOfType<Ammo>().size(), 20u);
    EXPECT_EQ(world.findObjectsOfType<HPScript>().size(), 10u);
    EXPECT_EQ(world.findObjectsOfType<ARScript>().size(), 5u);
    EXPECT_EQ(pc->Spawn.size(), world.find("BoxSpawns")->children().size());
    EXPECT_EQ(captured.count(LogLevel::Error), 0u);
}

TEST_F(HraLevel, HasSpawnPlacesForTheLargestWaveOfAnyRound) {
    const LevelRow largest = levelRow(kLevelRows * kMaxExtraEnemies + 1);  // 8 geolycos plus the most extra
    ASSERT_GE(pc->poleMist.size(), static_cast<std::size_t>(largest.count));
    for (const ObjectRef& place : pc->poleMist) {
        // Asserted before use, because a place in the list may refer to no object.
        ASSERT_TRUE(place);
        EXPECT_EQ(place->parent(), engine->world().find("SpiderSpawns"));
        const Vec3 at = place->transform().position();
        EXPECT_GT(glm::length(at - Vec3(0, 0, -26)), 15) << "away from the player's start";
        // The larger of the two distances describes a square: a place at (45, 45) is inside,
        // though it lies about 64 from the centre.
        EXPECT_LT(std::max(std::abs(at.x), std::abs(at.z)), 46) << "inside the fence";
    }
}

TEST_F(HraLevel, ClimbsTheSlantedLadderOntoTheBunkerAndBackDownToAHealthBox) {
    // The scattered boxes could lie on the way; this walk takes one box, placed by hand at the foot.
    runFor(0.6f, [] { return false; });
    // Must come after the wait above, since boxes scattered later would not be removed and one of
    // them could be picked up on the way.
    for (HPScript* box : engine->world().findObjectsOfType<HPScript>())
        engine->world().destroy(box->object());
    ASSERT_NE(engine->world().service<TemplateLibrary>()->spawn(
                  TemplateRef{"templates/pickups/health_box.json"}, Vec3(8, 0, -23.5f), identityRotation()),
              nullptr);
    SceneObject* foot = engine->world().find("Ladder south/Bottom");
    ASSERT_NE(foot, nullptr);
    // The walk follows the view, so this turn decides the whole path. The key pressed next stays
    // down until the player stands on the roof.
    face(foot->transform().position());

    script->at(now()).keyDown("w");
    ASSERT_TRUE(runFor(10, [&] { return climbing(); })) << "reached the ladder and got on it";
    const float y0 = position().y;
    // Measures the climb over exactly 30 frames, so the height gained divided by 30 * kDt is the
    // vertical speed. On a slanted ladder that is only the upward share of 2 units per second: a
    // direction with y at 0.9 would give 1.8.
    engine->runUntil([] { return false; }, 30, kDt);
    EXPECT_NEAR((position().y - y0) / (30 * kDt), 2 * pc->climbdirection.y, 0.5f)
        << "climbs at about 2 units/s";
    // Being off the ladder and on the ground is not enough, as that also holds at the foot. The
    // height above 4.7 leaves only the roof, where the player stands at 4.78.
    ASSERT_TRUE(runFor(10, [&] { return !climbing() && grounded() && position().y > 3.7f + 1; }))
        << "stepped onto the bunker's roof at " << position().y;
    script->at(now()).keyUp("w");
    // Lets the player come to rest before the height is compared closely.
    engine->runUntil([] { return false; }, 20, kDt);
    EXPECT_NEAR(position().y, 3.7f + 1.08f, 0.05f);

    // Makes sure that any value above 1000 later on comes from the health box. The readout shows a
    // tenth of the points, so 1500 appears as 150.
    ASSERT_EQ(pc->hitpoints, 1000);
    // Walks backwards without turning, so the player retraces the line to the ladder and, below
    // it, to the box at its foot.
    script->at(now()).keyDown("s");
    ASSERT_TRUE(runFor(5, [&] { return climbing(); })) << "backed off the roof onto the ladder";
    ASSERT_TRUE(runFor(10, [&] { return !climbing() && grounded(); })) << "climbed down";
    EXPECT_LT(position().y, 1.2f);
    ASSERT_TRUE(runFor(5, [&] { return pc->hitpoints > 1000; })) << "walked back into the health box";
    EXPECT_EQ(pc->hitpoints, 1500);
    script->at(now()).keyUp("s");
    // Gives the readout time to follow the new hit points.
    engine->runUntil([] { return false; }, 2, kDt);
    EXPECT_EQ(engine->world().find("Player rig/HUD/Readouts/Health")->getComponent<Text>()->text,
              "Health : 150");
    EXPECT_EQ(captured.count(LogLevel::Error), 0u);
}

TEST_F(HraLevel, EverySurfaceOfHitScanFireHasATarget) {
    // One object per tag is enough. A failed check does not end the loop, so every missing tag is
    // named in one run.
    for (const char* tag :
         {"concrete", "nodecal", "metal", "wood", "exploze", "water", "glass", "flesh", "Rigid", "dino"})
        EXPECT_NE(engine->world().findWithTag(tag), nullptr) << tag;
}

TEST_F(HraLevel, FiresAtTheRangeAndSwitchesWeapons) {
    auto* selector = player->getComponent<weaponselector>();
    // Waits until the weapon exists, is visible and has rounds loaded. If that takes more than 5
    // seconds, the message prints the slot, the rounds, the weapon and the time.
    ASSERT_TRUE(runFor(5,
                       [&] {
                           SceneObject* held = selector->weaponAt(selector->currentWeapon);
                           return held && held->activeInHierarchy() && selector->currentammo > 0;
                       }))
        << "the first weapon is readied: " << selector->currentWeapon << " " << selector->currentammo << " "
        << (selector->weaponAt(selector->currentWeapon) ? selector->weaponAt(selector->currentWeapon)->name()
                                                        : "none")
        << " t=" << engine->world().time().time;
    SceneObject* target = engine->world().find("Shooting range/Target concrete");
    ASSERT_NE(target, nullptr);
    face(target->transform().position() + Vec3(0, 1.5f, 0));
    engine->runUntil([] { return false; }, 40, kDt);  // the weapon settles after the turn

    const int loaded = selector->currentammo;
    // The button is released 60 frames in and 70 are run, so the burst is over before the rounds
    // are counted.
    script->at(now()).keyDown("mouse 0").at(now() + 60).keyUp("mouse 0");
    engine->runUntil([] { return false; }, 70, kDt);
    EXPECT_LT(selector->currentammo, loaded) << "shots were fired";

    // Kept so that the wait below ends only when a different weapon is visible, not while the old
    // one is still in the hands.
    SceneObject* before = selector->weaponAt(selector->currentWeapon);
    // Held, not tapped: a reload after the burst holds switching back for a moment.
    script->at(now()).keyDown("q");
    ASSERT_TRUE(runFor(3, [&] {
        SceneObject* held = selector->weaponAt(selector->currentWeapon);
        return held && held != before && held->activeInHierarchy();
    })) << "the next weapon is in the hands";
    script->at(now()).keyUp("q");
    EXPECT_FALSE(before->activeInHierarchy());
}

}  // namespace
}  // namespace pavouk::player_test

#else

#include <gtest/gtest.h>

// Compiled instead of the level tests when engine.h cannot be found, so the run reports a skip
// with its reason and the suite does not silently disappear.
TEST(HraLevel, NeedsTheEngineAssembly) {
    GTEST_SKIP() << "the level run needs the engine assembly: link this test target with pavouk_engine";
}

#endif
