/*
 * Runs grenades, rockets and the grenade thrower in a stepped physics world and judges them by
 * what they leave behind. Explosions spawn an object named Boom that stays, so its count and
 * position tell whether, how often and where something went off, while an ObjectRef turns false
 * once its projectile is gone. The fixture writes the templates before a test spawns from them.
 * The thrower's fixture builds on it and throws the same grenade template.
 */
#include "destruction/destruction_fixture.h"
#include "destruction/explosion_force.h"
#include "weapons/grenade.h"
#include "weapons/rocket.h"
#include "weapons/throw_grenade.h"

namespace pavouk::destruction_test {
namespace {

struct ProjectileTest : DestructionWorld {
    ProjectileTest() {
        // The explosion: a marker that stays, so tests can find where and how it was spawned.
        writeTemplate("templates/boom.json", "Boom", "[]");
        // Unlike Boom this one carries a force that acts on its surroundings, and its different
        // name keeps it out of the Boom counts.
        writeTemplate(
            "templates/bang.json", "Bang",
            R"([{"type": "AudioSource", "playOnAwake": false}, {"type": "explosionForce", "Timeoff": true}])");
        write("templates/grenade.json", R"({"object": {"name": "Grenade", "components": [
            {"type": "SphereCollider", "radius": 0.1},
            {"type": "RigidBody", "mass": 0.4},
            {"type": "grenade", "explosion": "templates/boom.json"}]}})");
    }
    // The reference is good only until the grenade explodes, so tests that step past that point
    // hold an ObjectRef instead.
    grenade& spawnGrenade(const Vec3& at) {
        SceneObject* g = templates->spawn({"templates/grenade.json"}, at, identityRotation());
        return *g->getComponent<grenade>();
    }
    // Built by hand rather than from a template, so a test can still change the speed or the
    // body's velocity before the first step. The heading is set before the body is added.
    rocket& makeRocket(const Vec3& at, const Quat& heading) {
        SphereCollider& s = sphere("Rocket", at, 0.1f);
        s.object().transform().setRotation(heading);
        body(s, 1, false);
        auto& r = s.object().addComponent<rocket>();
        r.explosion = {"templates/boom.json"};
        return r;
    }
};

TEST_F(ProjectileTest, GrenadeExplodesWhenItsFuseRunsOut) {
    // The floor's top is at y = 0, so a grenade of radius 0.1 spawned at 0.1 already rests on it
    // and the explosion height is known.
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    const ObjectRef g = &spawnGrenade({0, 0.1f, 0}).object();
    steps(115);
    EXPECT_TRUE(g);
    EXPECT_TRUE(named("Boom").empty());
    steps(10);  // past 2 s
    EXPECT_FALSE(g);
    const auto booms = named("Boom");
    ASSERT_EQ(booms.size(), 1u);
    EXPECT_NEAR(booms[0]->transform().position().y, 0.1f, 0.05f) << "spawned where the grenade lay";
}

// The cases bracket the limit: 50 damage is enough, 49.5 is not, and 150 shows that overshooting
// works as well.
TEST_F(ProjectileTest, GrenadeShotForItsHitPointsExplodesAtTheNextCheck) {
    struct Case {
        float damage;
        bool explodes;
    };
    for (const Case c : {Case{50, true}, Case{49.5f, false}, Case{150, true}}) {
        SCOPED_TRACE(c.damage);
        grenade& g = spawnGrenade({0, 0, 0});
        const ObjectRef ref = &g.object();
        steps(1);
        g.object().sendMessageUpwards(msg::Damage, c.damage);
        steps(1);
        EXPECT_EQ(!ref, c.explodes);
        // A surviving grenade and old explosions are removed so that they cannot affect the next
        // case.
        if (ref) world.destroy(*ref);
        for (SceneObject* b : named("Boom")) world.destroy(*b);
        steps(1);
    }
}

// The grenade must be gone two steps after the blast, long before its fuse could end. The further
// 150 steps run past the time the fuse would have taken, so a second explosion would show up in
// the count.
TEST_F(ProjectileTest, AnExplosionSetsOffAGrenadeInReachOnce) {
    const ObjectRef g = &spawnGrenade({2, 0, 0}).object();
    steps(1);
    templates->spawn({"templates/bang.json"}, Vec3(0), identityRotation());
    steps(2);
    EXPECT_FALSE(g);
    EXPECT_EQ(named("Boom").size(), 1u) << "fuse and hit points together explode it once";
    steps(150);
    EXPECT_EQ(named("Boom").size(), 1u);
}

TEST_F(ProjectileTest, RocketExplodesUprightOnContact) {
    // The near face is at z = 4.75, so a rocket of radius 0.1 touches it at about 4.65, inside the
    // range checked below. The 10 degrees of pitch shift it by roughly 0.8 on the way, well within
    // the wall's half height of 2.
    box("Wall", {0, 0, 5}, {4, 4, 0.5f});
    // Heading along +z, pitched and rolled.
    rocket& r = makeRocket({0, 0, 0}, eulerToQuat({10, 0, 35}));
    const ObjectRef ref = &r.object();
    steps(120);
    EXPECT_FALSE(ref);
    const auto booms = named("Boom");
    ASSERT_EQ(booms.size(), 1u);
    const Quat q = booms[0]->transform().rotation();
    EXPECT_NEAR(angleBetween(q, identityRotation()), 0, 1e-3f);
    EXPECT_LT(booms[0]->transform().position().z, 5.0f);
    EXPECT_GT(booms[0]->transform().position().z, 4.0f);
}

// Flies where there is nothing to hit. It has to be there after 290 steps and gone after 310,
// without leaving an explosion.
TEST_F(ProjectileTest, RocketThatHitsNothingVanishesUnexploded) {
    rocket& r = makeRocket({0, 50, 0}, identityRotation());
    const ObjectRef ref = &r.object();
    steps(290);
    ASSERT_TRUE(ref);
    EXPECT_GT(ref->getComponent<RigidBody>()->velocity().z, 10) << "pushed forward every frame";
    steps(20);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(named("Boom").empty());
}

TEST_F(ProjectileTest, FastRocketDoesNotPassThroughAThinWall) {
    box("Wall", {0, 0, 20}, {4, 4, 0.04f});
    rocket& r = makeRocket({0, 0, 0}, identityRotation());
    r.object().getComponent<RigidBody>()->setVelocity({0, 0, 100});
    // Takes away the rocket's own push, leaving the velocity set above.
    r.speed = 0;
    steps(60);
    const auto booms = named("Boom");
    ASSERT_EQ(booms.size(), 1u);
    EXPECT_LT(booms[0]->transform().position().z, 20.2f);
}

// ---- the thrower ----

struct ThrowTest : ProjectileTest {
    // These stay null until a test calls makeThrower, which it must do before using them.
    SceneObject* thrower = nullptr;
    throwgrenade* thrown = nullptr;
    Animation* clips = nullptr;

    // The clip length decides which comes first, the end of the clip or the release: 1.4 outlasts
    // the delay, 0.5 does not.
    void makeThrower(float clipLength, const Quat& heading = identityRotation()) {
        thrower = &object("GrenadeThrower", {0, 1, 0});
        thrower->transform().setRotation(heading);
        clips = &thrower->addComponent<Animation>();
        clips->playAutomatically = false;
        clips->addClip(silentClip("throwAnim", clipLength));
        auto& source = thrower->addComponent<AudioSource>();
        source.playOnAwake = false;
        thrown = &thrower->addComponent<throwgrenade>();
        thrown->projectile = {"templates/grenade.json"};
        thrown->throwSound = {"sounds/grenade_throw.json"};
        thrown->myAudioSource = &source;
    }
};

// The release falls between step 58 and step 61 after the first message. The second message
// arrives while the clip plays and must not be kept for later, which the single grenade and the
// single Boom at the end confirm.
TEST_F(ThrowTest, ReleasesOneGrenadeAfterTheDelayForwardAndUp) {
    makeThrower(1.4f, eulerToQuat({0, 90, 0}));  // facing +x
    thrower->sendMessage(msg::throwstuff, Receiver::Required);
    steps(1);
    thrower->sendMessage(msg::throwstuff, Receiver::Required);  // the clip plays: refused
    EXPECT_TRUE(clips->isPlaying("throwAnim"));
    EXPECT_TRUE(thrown->myAudioSource->isPlaying());
    EXPECT_GE(thrown->myAudioSource->pitch, 0.9f);
    EXPECT_LE(thrown->myAudioSource->pitch, 1.0f);
    steps(57);
    EXPECT_TRUE(named("Grenade").empty()) << "not before ejectdelay";
    steps(3);
    const auto grenades = named("Grenade");
    ASSERT_EQ(grenades.size(), 1u);
    steps(1);
    const Vec3 v = grenades[0]->getComponent<RigidBody>()->velocity();
    EXPECT_GT(v.x, 5) << "along the thrower's forward axis";
    EXPECT_NEAR(v.z, 0, 0.1f);
    EXPECT_GT(v.y, 0);
    steps(130);
    EXPECT_EQ(named("Grenade").size(), 0u) << "and that one exploded on its fuse";
    EXPECT_EQ(named("Boom").size(), 1u);
}

// In total 90 steps pass, well beyond the 61 by which the test above has its grenade, so a release
// still pending after the switch-off would be seen.
TEST_F(ThrowTest, ThrowerSwitchedOffBeforeTheReleaseThrowsNothing) {
    makeThrower(0.5f);  // the weapon switches the thrower off when the clip ends, before ejectdelay
    thrower->sendMessage(msg::throwstuff, Receiver::Required);
    steps(30);
    EXPECT_FALSE(clips->isPlaying());
    thrower->setActive(false);
    steps(60);
    EXPECT_TRUE(named("Grenade").empty());
}

}  // namespace
}  // namespace pavouk::destruction_test
