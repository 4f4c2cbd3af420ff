// A small level built from the game's own templates: a rocket at a car, a grenade among crates, a
// house shot until it collapses, and an ammunition box taken with the launcher in hand.

#include "destruction/destrukce_domu.h"
#include "destruction/exploze_auta.h"
#include "destruction_fixture.h"
#include "player/ammo.h"
#include "weapons/raycast_fire.h"
#include "weapons/rpg.h"

namespace pavouk::destruction_test {
namespace {

// Flat ground with its top at y = 0 and normal gravity, on which each test spawns the objects it
// needs.
struct ScenarioTest : DestructionWorld {
    ScenarioTest() {
        copyGameDestructionContent();
        box("Ground", {0, -0.5f, 0}, {400, 1, 400});
        physics->setGravity({0, -9.81f, 0});
    }
    SceneObject& spawn(const std::string& file, const Vec3& at, const Quat& rotation = identityRotation()) {
        SceneObject* o = templates->spawn({"templates/destruction/" + file}, at, rotation);
        // Throwing lets the tests take a reference without a null check. GoogleTest reports the
        // exception as a failure of that test.
        if (!o) throw std::runtime_error("cannot spawn " + file);
        return *o;
    }
    // Checks the condition before each step and once more after the last, so a condition that
    // already holds costs no step and one met on the final step still counts. At 60 steps a
    // second, a limit of 180 is 3 s.
    bool stepUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            steps(1);
        }
        return done();
    }
};

TEST_F(ScenarioTest, RocketBlowsUpACarThatStaysAsAWreckAndPushesTheCratesBeside) {
    SceneObject& car = spawn("car_sedan_red.json", {0, 0, 25});
    auto* c = car.getComponent<explozeAuta>();
    RigidBody& crate = body(box("Crate", {3.5f, 0.5f, 25}, Vec3(1)), 5, true);
    // Lets the car and the crate come to rest, so that settling is not mistaken for a push by the
    // blast.
    steps(30);
    const Vec3 crateBefore = crate.object().transform().position();
    // Spawned without a rotation, 25 units from the car along +z, the direction in which it has to
    // fly to hit.
    spawn("rocket.json", {0, 1, 0});
    ASSERT_TRUE(stepUntil([&] { return c->dead; }, 180)) << "the rocket reaches the car within 3 s";
    ASSERT_TRUE(c->exploze);
    EXPECT_TRUE(c->exploze->activeSelf());
    steps(30);
    EXPECT_TRUE(car.getComponent<RigidBody>()->isKinematic);
    EXPECT_LT(c->zivotnost, -100) << "the rocket's blast and its own";
    const Vec3 crateAfter = crate.object().transform().position();
    EXPECT_GT(glm::length(crateAfter - crateBefore), 0.2f) << "both blasts pushed the crate";
    // Ten seconds, long enough to tell the wreck, which must remain, from the explosion object,
    // which must be gone.
    steps(600);
    EXPECT_TRUE(named("SedanRed").size() == 1) << "the wreck stays";
    EXPECT_TRUE(named("CarExplosion").empty()) << "its blast has cleared away";
}

TEST_F(ScenarioTest, GrenadeAmongCratesScattersThemAndSetsOffTheNextGrenade) {
    std::vector<RigidBody*> crates;
    // Unit crates at x = 10, 11.2, 12.4 and 13.6, leaving gaps of 0.2 so that they do not touch at
    // the start.
    for (int i = 0; i < 4; ++i)
        crates.push_back(
            &body(box("Crate" + std::to_string(i), {10.0f + 1.2f * i, 0.5f, 0}, Vec3(1)), 10, true));
    SceneObject& first = spawn("grenade.json", {11.5f, 0.2f, -1});
    // Held as a reference that can be tested after the grenade is destroyed, which a plain pointer
    // would not allow.
    const ObjectRef second = &spawn("grenade.json", {16, 0.2f, 0});
    steps(30);
    // Recorded after the settling steps, in the order of `crates`, so that index i below compares
    // a crate with itself.
    std::vector<Vec3> before;
    for (RigidBody* c : crates) before.push_back(c->object().transform().position());
    const ObjectRef firstRef = &first;
    ASSERT_TRUE(stepUntil([&] { return !firstRef; }, 150));
    steps(2);
    EXPECT_FALSE(second) << "the second grenade, 4.5 units away, goes off with the first";
    steps(30);
    for (std::size_t i = 0; i < crates.size(); ++i)
        EXPECT_GT(glm::length(crates[i]->object().transform().position() - before[i]), 0.1f) << "crate " << i;
}

TEST_F(ScenarioTest, HouseShotFourTimesCollapsesAndStoresItsScore) {
    SceneObject& house = spawn("house_small.json", {-20, 0, 0});
    SceneObject& gun = object("RayFirer", {-20, 2, 12});
    gun.transform().setRotation(eulerToQuat({0, 180, 0}));  // facing -z, at the house
    auto& rays = gun.addComponent<raycastfire>();
    rays.mask = LayerMask::all();
    // Without spread the four shots follow the same line, so the result does not depend on random
    // numbers.
    rays.inaccuracy = 0;
    steps(2);
    auto* d = house.getComponent<Destrukce_domu>();
    for (int shot = 0; shot < 4; ++shot) {
        gun.sendMessage(msg::fire);
        steps(20);
    }
    EXPECT_TRUE(d->dead);
    // Taken while the house still stands. From here on the reference is used and not `d`, which
    // points into the object about to be destroyed.
    const ObjectRef ref = &house;
    ASSERT_TRUE(stepUntil([&] { return !ref; }, 240)) << "sunk within its height / 2.5 s";
    // Read from the settings, so the score can be checked although the house no longer exists.
    EXPECT_EQ(settings->getInt("SkoreDomy"), 400);
    EXPECT_EQ(errors(), 0u);
}

TEST_F(ScenarioTest, LauncherFiresARocketAndAnAmmunitionBoxAddsTen) {
    SceneObject& player = object("Player", {0, 1, 0});
    player.setTag("Player");
    SphereCollider& feet = player.addComponent<SphereCollider>();
    feet.radius = 0.4f;
    SceneObject* launcher = templates->spawn({"templates/destruction/rocket_launcher.json"}, &player);
    ASSERT_NE(launcher, nullptr);
    auto* rpg = launcher->getComponent<RPG>();
    steps(60);  // past the ready clip
    const int reserve = rpg->ammo;
    // Counted before the shot, so the test needs just one more object of that name. The check
    // follows the shot with no step between, so the rocket must appear within the call itself.
    const std::size_t rockets = named("Rocket").size();  // the model in the tube is one
    rpg->fire();
    EXPECT_EQ(named("Rocket").size(), rockets + 1);
    steps(2);

    Ammo& ammoBox = *spawn("ammo_box.json", {0, 0, 3}).getComponent<Ammo>();
    // The body is added late, so the player stays in place until now. At 4 units a second the 3
    // units to the box take about 0.75 s, or 45 steps, well inside the limit of 120.
    body(feet, 70, true).setVelocity({0, 0, 4});
    // A disabled collider is the sign that the box was taken.
    ASSERT_TRUE(stepUntil([&] { return !ammoBox.object().getComponent<BoxCollider>()->enabled(); }, 120));
    // Adding both counts keeps the check independent of rounds moving between them. `reserve`
    // leaves out what was loaded at the start, so the sum may exceed it by more than ten.
    EXPECT_GE(rpg->ammo + rpg->currentammo, reserve + 10);
}

}  // namespace
}  // namespace pavouk::destruction_test
