// Destruction in the first level, run headless through the engine with scripted input: a rocket at a
// van sets off a grenade lying behind it, and an ammunition box tops up the launcher.

#if __has_include("engine.h")

#include <gtest/gtest.h>

#include "core/world.h"
#include "destruction/destrukce_domu.h"
#include "destruction/exploze_auta.h"
#include "level_run.h"
#include "player/ammo.h"
#include "scene/templates.h"
#include "weapons/rpg.h"
#include "weapons/weapon_selector.h"

namespace pavouk::destruction_test {
namespace {

struct HraDestruction : pavouk::testing::LevelRun {
    weaponselector* selector = nullptr;

    void SetUp() override {
        // The launcher in the first slot, so it is in the hands from the start.
        ASSERT_TRUE(startLevel("Hra", 11, [](Settings& s) {
            s.setInt("firstweapon", 3);
            s.setInt("secondweapon", 2);
            s.setInt("thirdweapon", 0);
        }));
        selector = player->getComponent<weaponselector>();
        ASSERT_TRUE(runFor(6, [&] {
            return launcher() && launcher()->currentammo > 0 && !launcher()->isreloading;
        })) << "the launcher is readied";
        runFrames(30);
    }
    [[nodiscard]] RPG* launcher() const {
        SceneObject* held = selector->weaponAt(selector->currentWeapon);
        return held && held->activeInHierarchy() ? held->getComponent<RPG>() : nullptr;
    }
    void face(const Vec3& target) { LevelRun::face(target, 30); }
};

TEST_F(HraDestruction, RocketAtAVanBlowsItUpAndSetsOffAGrenadeBehindIt) {
    SceneObject* van = engine->world().find("Van white");
    ASSERT_NE(van, nullptr);
    auto* car = van->getComponent<explozeAuta>();
    ASSERT_NE(car, nullptr);
    const Vec3 vanAt = van->transform().position();
    const Vec3 away = normalizeOrZero(Vec3(vanAt.x, 0, vanAt.z) - Vec3(player->transform().position().x, 0,
                                                                       player->transform().position().z));
    SceneObject* grenade = engine->world().service<TemplateLibrary>()->spawn(
        TemplateRef{"templates/destruction/grenade.json"}, vanAt + away * 2.5f + Vec3(0, 0.3f, 0),
        identityRotation());
    ASSERT_NE(grenade, nullptr);
    const ObjectRef grenadeRef(grenade);

    face(vanAt + Vec3(0, 1, 0));
    script->at(now()).keyDown("mouse 0").at(now() + 3).keyUp("mouse 0");
    ASSERT_TRUE(runFor(4, [&] { return car->dead; })) << "the rocket reaches the van";
    EXPECT_TRUE(runFor(3, [&] { return !grenadeRef; })) << "the blast sets off the grenade behind the van";
    runFor(3, [] { return false; });
    EXPECT_NE(engine->world().find("Van white"), nullptr) << "the wreck stays";
    EXPECT_EQ(captured.count(LogLevel::Error), 0u);
}

TEST_F(HraDestruction, GrenadeThrownAtTheCratePileScattersIt) {
    std::vector<SceneObject*> crates;
    for (int i = 1; i <= 4; ++i) crates.push_back(engine->world().find("Crate " + std::to_string(i)));
    for (SceneObject* c : crates) ASSERT_NE(c, nullptr);
    // Walk up to within a throw of the pile.
    face(crates[0]->transform().position());
    script->at(now()).keyDown("w");
    runFor(5, [&] {
        return glm::length(crates[0]->transform().position() - player->transform().position()) < 8;
    });
    script->at(now()).keyUp("w");
    runFrames(20);
    face(crates[0]->transform().position());  // the walk drifts: aim again before the throw
    std::vector<Vec3> before;
    for (SceneObject* c : crates) before.push_back(c->transform().position());
    script->at(now()).keyDown("g").at(now() + 5).keyUp("g");
    runFor(6, [] { return false; });
    float moved = 0;
    for (std::size_t i = 0; i < crates.size(); ++i)
        moved = std::max(moved, glm::length(crates[i]->transform().position() - before[i]));
    EXPECT_GT(moved, 0.5f) << "the blast threw at least one crate about";
}

TEST_F(HraDestruction, RocketsBringAHouseDownAndItIsRemoved) {
    SceneObject* building = engine->world().find("House medium");  // in clear view of the start
    ASSERT_NE(building, nullptr);
    auto* house = building->getComponent<Destrukce_domu>();
    ASSERT_NE(house, nullptr);
    const ObjectRef houseRef(building);
    face(building->transform().position() + Vec3(0, 1, 0));
    for (int shot = 0; shot < 12 && house->state < Destrukce_domu::State::HIT_DESTROY && !house->dead;
         ++shot) {
        ASSERT_TRUE(
            runFor(5, [&] { return launcher() && launcher()->currentammo > 0 && !launcher()->isreloading; }));
        script->at(now()).keyDown("mouse 0").at(now() + 3).keyUp("mouse 0");
        runFor(3, [] { return false; });
    }
    EXPECT_TRUE(house->dead || house->state >= Destrukce_domu::State::HIT_DESTROY) << "the house collapses";
    EXPECT_TRUE(runFor(20, [&] { return !houseRef; })) << "a collapsed house is removed";
}

TEST_F(HraDestruction, AmmunitionBoxTopsUpTheLauncher) {
    // The supply boxes are scattered one second in; walk to the nearest ammunition box.
    runFor(1.2f, [] { return false; });
    SceneObject* box = nullptr;
    float best = 1e9f;
    for (Ammo* a : engine->world().findObjectsOfType<Ammo>()) {
        const float d = glm::length(a->transform().position() - player->transform().position());
        if (d < best) best = d, box = &a->object();
    }
    ASSERT_NE(box, nullptr);
    RPG* rpg = launcher();
    ASSERT_NE(rpg, nullptr);
    const int reserve = rpg->ammo;
    const ObjectRef boxRef(box);
    face(box->transform().position());
    script->at(now()).keyDown("w");
    EXPECT_TRUE(runFor(10, [&] { return rpg->ammo != reserve; })) << "the player walks into the box";
    script->at(now()).keyUp("w");
    EXPECT_EQ(rpg->ammo, reserve + 10);
    runFor(2, [] { return false; });
    EXPECT_FALSE(boxRef) << "a taken box is gone";
    for (const LogLine& l : captured.lines())
        if (l.level == LogLevel::Error) ADD_FAILURE() << l.text;
}

}  // namespace
}  // namespace pavouk::destruction_test

#endif
