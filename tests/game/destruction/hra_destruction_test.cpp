// Destruction in the first level, run headless through the engine with scripted input: a rocket at a
// van sets off a grenade lying behind it, and an ammunition box tops up the launcher.

#if __has_include("engine.h")

#include <gtest/gtest.h>

#include "core/world.h"
#include "destruction/destrukce_domu.h"
#include "destruction/exploze_auta.h"
#include "level_run.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "player/ammo.h"
#include "render/mesh_renderer.h"
#include "render/particle_system.h"
#include "scene/templates.h"
#include "weapons/grenade.h"
#include "weapons/rpg.h"
#include "weapons/weapon_selector.h"

namespace pavouk::destruction_test {
namespace {

struct HraDestruction : pavouk::testing::LevelRun {
    weaponselector* selector = nullptr;

    void SetUp() override {
        // The launcher in the first slot, so it is in the hands from the start.
        ASSERT_TRUE(startLevel("Hra", 11, pavouk::testing::carrying(3, 2, 0)));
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
    int rocketHouse(const std::string& name);
};

/// The rifle in the hands: its grenade thrower answers the grenade key.
struct HraGrenades : pavouk::testing::LevelRun {
    void SetUp() override {
        ASSERT_TRUE(startLevel("Hra", 11, pavouk::testing::carrying(2, 3, 0)));
        runFor(3, [] { return false; });  // readied, the supply boxes down
    }
    void face(const Vec3& target) { LevelRun::face(target, 30); }
    /// Throws a grenade with the key and follows it: where it first touches the ground (horizontal
    /// distance from the player) and where it goes off.
    std::pair<float, Vec3> throwAndFollow() {
        const Vec3 from = player->transform().position();
        script->at(now()).keyDown("g").at(now() + 5).keyUp("g");
        grenade* thrown = nullptr;
        runFor(3, [&] {
            const auto all = engine->world().findObjectsOfType<grenade>();
            thrown = all.empty() ? nullptr : all.front();
            return thrown != nullptr;
        });
        if (!thrown) return {-1, Vec3(0)};
        const ObjectRef ref(&thrown->object());
        float landed = -1;
        Vec3 last = thrown->transform().position();
        runFor(5, [&] {
            if (!ref) return true;
            last = ref->transform().position();
            const float d = glm::length(Vec2(last.x - from.x, last.z - from.z));
            if (landed < 0 && d > 2 && last.y < 0.35f) landed = d;
            return false;
        });
        return {landed, last};
    }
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

TEST_F(HraGrenades, GrenadeThrownAtTheCratePileScattersIt) {
    std::vector<SceneObject*> crates;
    for (int i = 1; i <= 4; ++i) crates.push_back(engine->world().find("Crate " + std::to_string(i)));
    for (SceneObject* c : crates) ASSERT_NE(c, nullptr);
    // Walk up to a throw's length from the pile.
    face(crates[0]->transform().position());
    script->at(now()).keyDown("w");
    runFor(8, [&] {
        return glm::length(crates[0]->transform().position() - player->transform().position()) < 15.2f;
    });
    script->at(now()).keyUp("w");
    runFrames(20);
    // The walk drifts: aim again before the throw, at the middle of the pile, and once more to settle.
    Vec3 pile(0);
    for (SceneObject* c : crates) pile += c->transform().position() / static_cast<float>(crates.size());
    face(pile);
    face(pile);
    std::vector<Vec3> before;
    for (SceneObject* c : crates) before.push_back(c->transform().position());
    const auto [landed, blast] = throwAndFollow();
    ASSERT_GT(landed, 0) << "the grenade key throws a grenade";
    EXPECT_LT(glm::length(blast - pile), 4) << "it goes off at the pile";
    runFor(1, [] { return false; });
    float moved = 0;
    for (std::size_t i = 0; i < crates.size(); ++i)
        moved = std::max(moved, glm::length(crates[i]->transform().position() - before[i]));
    EXPECT_GT(moved, 0.5f) << "the blast threw at least one crate about";
}

/// Fires rockets at `name` until it collapses or the launcher is empty; the rockets it took.
int HraDestruction::rocketHouse(const std::string& name) {
    SceneObject* building = engine->world().find(name);
    if (!building) return -1;
    auto* house = building->getComponent<Destrukce_domu>();
    face(building->transform().position() + Vec3(0, 1.5f, 0));
    int rockets = 0;
    while (!house->dead) {
        if (!runFor(6, [&] { return launcher() && launcher()->currentammo > 0 && !launcher()->isreloading; }))
            break;  // nothing left to fire
        script->at(now()).keyDown("mouse 0").at(now() + 3).keyUp("mouse 0");
        ++rockets;
        runFor(3, [&] { return house->dead; });
    }
    return rockets;
}

TEST_F(HraDestruction, RocketsBringAHouseDownUnderItsDustAndLeaveItsRubble) {
    // Away from the origin, as every house of the level is.
    SceneObject* building = engine->world().find("House medium");
    ASSERT_NE(building, nullptr);
    auto* house = building->getComponent<Destrukce_domu>();
    const ObjectRef houseRef(building);
    const Bounds footprint = building->getComponent<MeshRenderer>()->bounds();
    ASSERT_GT(glm::length(footprint.center()), 15) << "the house stands away from the origin";
    const int rockets = rocketHouse("House medium");
    ASSERT_TRUE(house->dead) << "still standing after " << rockets << " rockets";
    EXPECT_EQ(rockets, 3) << "two hundred durability, 75 a rocket";

    // The dust rises over the footprint, not at the world's origin.
    SceneObject* dust = house->destructionEmitter.get();
    ASSERT_NE(dust, nullptr);
    runFrames(2);
    const auto& particles = dust->getComponent<ParticleSystem>()->particles();
    ASSERT_FALSE(particles.empty());
    for (const Particle& p : particles) {
        ASSERT_GT(p.position.x, footprint.min.x - 1) << "a dust particle far off the house";
        ASSERT_LT(p.position.x, footprint.max.x + 1);
        ASSERT_GT(p.position.z, footprint.min.z - 1);
        ASSERT_LT(p.position.z, footprint.max.z + 1);
    }

    ASSERT_TRUE(runFor(20, [&] { return !houseRef; })) << "a collapsed house is removed";
    // What is left: a low pile on the footprint that still stops a bullet.
    SceneObject* rubble = engine->world().find("House medium rubble");
    ASSERT_NE(rubble, nullptr);
    const Bounds pile = rubble->getComponent<MeshRenderer>()->bounds();
    EXPECT_NEAR(pile.center().x, footprint.center().x, 0.5f);
    EXPECT_NEAR(pile.center().z, footprint.center().z, 0.5f);
    EXPECT_NEAR(pile.min.y, footprint.min.y, 0.3f) << "on the ground (tumbled blocks reach a little into it)";
    EXPECT_LT(pile.max.y, footprint.min.y + 2.3f) << "a low pile, not a wall";
    RaycastHit hit;
    ASSERT_TRUE(engine->world().service<PhysicsWorld>()->raycast(pile.center() + Vec3(0, 5, 0),
                                                                 Vec3(0, -1, 0), 10, LayerMask::all(), hit));
    EXPECT_EQ(&hit.collider->object(), rubble) << "the pile has its collider";
    EXPECT_EQ(captured.count(LogLevel::Error), 0u);
}

TEST_F(HraDestruction, ACarThePlayerWalksIntoRestsOnItsWheelsAndBurnsOutToAWreck) {
    SceneObject* sedan = engine->world().find("Sedan red");
    ASSERT_NE(sedan, nullptr);
    auto* car = sedan->getComponent<explozeAuta>();
    auto* body = sedan->getComponent<RigidBody>();
    ASSERT_TRUE(car && body);
    const float standing = sedan->transform().position().y;
    ASSERT_TRUE(body->isKinematic) << "frozen until touched";

    // The player's own mover walks into it, which sets it free.
    face(sedan->transform().position());
    script->at(now()).keyDown("w");
    ASSERT_TRUE(runFor(12, [&] { return !body->isKinematic; })) << "walking into the car wakes it";
    script->at(now()).keyUp("w").at(now() + 1).keyDown("s").at(now() + 40).keyUp("s");
    runFor(3, [] { return false; });
    EXPECT_NEAR(sedan->transform().position().y, standing, 0.05f)
        << "it settles on its wheels, not in the ground";

    const std::string before = sedan->getComponent<MeshRenderer>()->mesh.path;
    face(sedan->transform().position() + Vec3(0, 0.8f, 0));
    ASSERT_TRUE(
        runFor(6, [&] { return launcher() && launcher()->currentammo > 0 && !launcher()->isreloading; }));
    script->at(now()).keyDown("mouse 0").at(now() + 3).keyUp("mouse 0");
    ASSERT_TRUE(runFor(4, [&] { return car->dead; })) << "one rocket is enough for a car";
    const MeshRenderer& model = *sedan->getComponent<MeshRenderer>();
    EXPECT_NE(model.mesh.path, before);
    EXPECT_EQ(model.mesh.path, car->wreckMesh.path) << "a burnt wreck where the car stood";
    EXPECT_EQ(model.sharedMaterial().path, car->wreckMaterial.path);
    EXPECT_EQ(captured.count(LogLevel::Error), 0u);
}

TEST_F(HraDestruction, TheLaunchersFullLoadBringsDownTheLargeHouse) {
    const int carried = launcher()->currentammo + launcher()->ammo;
    // Past the van that stands in the line from the start, to a clear view of the house's side.
    const Vec3 spot(-6, 0, -6);
    face(spot);
    script->at(now()).keyDown("w");
    runFor(10, [&] {
        const Vec3 d = spot - player->transform().position();
        return glm::length(Vec2(d.x, d.z)) < 1.5f;
    });
    script->at(now()).keyUp("w");
    runFrames(20);
    const int rockets = rocketHouse("House large");
    EXPECT_TRUE(engine->world().find("House large")->getComponent<Destrukce_domu>()->dead)
        << "still standing after " << rockets << " rockets";
    EXPECT_LT(rockets, carried) << "with a rocket or two to spare";
}

TEST_F(HraGrenades, AGrenadeThrownLevelLandsFifteenToTwentyMetresAway) {
    // Over the open green in front of the start, looking level.
    const auto [landed, blast] = throwAndFollow();
    EXPECT_GE(landed, 15) << "where it first touches the ground";
    EXPECT_LE(landed, 20);
    EXPECT_EQ(captured.count(LogLevel::Error), 0u);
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
