/*
 * Sends damage messages and rolling balls at an explozeAuta and checks its hit points, its single
 * explosion and when its body is free to move. A test calls car() first, which builds the car and
 * points rb and blast at it. The hits and walkIn() then act on that car, and the stepped frames
 * carry the balls into its trigger zone.
 */
#include "destruction/exploze_auta.h"
#include "destruction_fixture.h"

namespace pavouk::destruction_test {
namespace {

struct CarTest : DestructionWorld {
    RigidBody* rb = nullptr;
    SceneObject* blast = nullptr;

    explozeAuta& car(const Vec3& at = {0, 0.75f, 0}) {
        SceneObject& o = object("Car", at);
        // Put together while inactive, so the car first becomes active with its colliders, blast
        // and sounds in place.
        o.setActive(false);
        o.addComponent<BoxCollider>().size = {2, 1.5f, 4};
        auto& zone = o.addComponent<BoxCollider>();
        zone.isTrigger = true;
        // Reaches 0.5 past the solid box at the sides and ends, so a ball enters the zone before
        // it touches the body.
        zone.size = {3, 2, 5};
        rb = &o.addComponent<RigidBody>();
        rb->isKinematic = true;
        rb->mass = 800;
        o.addComponent<AudioSource>().playOnAwake = false;
        blast = &object("Exploze", at, &o);
        blast->setActive(false);
        auto& c = o.addComponent<explozeAuta>();
        c.exploze = blast;
        c.zvuky = {{"sounds/hit_car_1.json"}, {"sounds/hit_car_2.json"}};
        c.Vybuch = {{"sounds/explosion_1.json"}};
        o.setActive(true);
        steps(1);
        return c;
    }
    void hit(explozeAuta& c, float amount) { c.object().sendMessageUpwards(msg::Damage, amount); }
    /// A dynamic ball rolling into the car's trigger zone from the front (+1) or the back (-1).
    void walkIn(const std::string& name, const std::string& tag, float side = 1) {
        SphereCollider& s = sphere(name, {0, 0.75f, 4 * side}, 0.4f);
        s.object().setTag(tag);
        body(s).setVelocity({0, 0, -3 * side});
    }
};

TEST_F(CarTest, TakesWholeHitsAndExplodesOnce) {
    struct Case {
        std::vector<float> hits;
        int left;
        bool dead;
    };
    // A car starts with 100 and explodes at 0 or below: 49.9 twice takes 49 + 49 and leaves 2.
    const Case cases[] = {
        {{50}, 50, false},       {{50, 50}, 0, true},
        {{150}, -50, true},      {{49.9f, 49.9f}, 2, false},  // truncated to 49 each
        {{150, 50}, -100, true},
    };
    for (const Case& c : cases) {
        explozeAuta& a = car();
        for (float d : c.hits) hit(a, d);
        EXPECT_EQ(a.zivotnost, c.left);
        EXPECT_EQ(a.dead, c.dead);
        EXPECT_EQ(blast->activeSelf(), c.dead);
        EXPECT_TRUE(a.audio->isPlaying());
        world.destroy(a.object());
        steps(1);
    }
}

TEST_F(CarTest, ExplodesOnlyOnceAndStaysAWreck) {
    explozeAuta& a = car();
    walkIn("Player", "Player");
    steps(40);
    // The car must be awake here, or being kinematic after the hit would prove nothing.
    ASSERT_FALSE(rb->isKinematic);
    hit(a, 150);
    EXPECT_TRUE(rb->isKinematic) << "the wreck no longer reacts to forces";
    // Switched off by hand, so a second explosion would show as the blast being active again.
    blast->setActive(false);
    hit(a, 50);
    EXPECT_EQ(a.zivotnost, -100) << "later hits still count";
    EXPECT_FALSE(blast->activeSelf()) << "but do not explode it again";
    walkIn("Player", "Player", -1);
    steps(40);
    EXPECT_TRUE(rb->isKinematic) << "the player does not wake a wreck";
}

TEST_F(CarTest, WakesOnlyForThePlayer) {
    car();
    walkIn("Crate", "Untagged");
    steps(40);
    EXPECT_TRUE(rb->isKinematic);
    walkIn("Player", "Player", -1);
    steps(40);
    EXPECT_FALSE(rb->isKinematic);
}

}  // namespace
}  // namespace pavouk::destruction_test
