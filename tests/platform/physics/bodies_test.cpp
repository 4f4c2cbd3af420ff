// Rigid bodies: force modes, explosions, fast bodies against thin walls, kinematic switching, poses.

#include <cmath>

#include "physics_fixture.h"

namespace pavouk::testing {
namespace {

// Force and Impulse are divided by the mass, Force and Acceleration are spread over the step. With
// mass 2 and a push of 10 that gives 5 * kDt, 10 * kDt, 5 and 10. The position is checked against
// the new speed times kDt, so the step has to move the ball with the velocity it has just gained.
TEST_F(PhysicsTest, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // mass 2, push 10 along z, one step
    } cases[] = {
        {ForceMode::Force, 10.0f / 2 * kDt},
        {ForceMode::Acceleration, 10.0f * kDt},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        SphereCollider& s = sphere("ball", {0, 0, 0}, 0.5f);
        RigidBody& rb = body(s, 2, false);
        rb.angularDrag = 0;
        rb.addForce({0, 0, 10}, c.mode);
        steps(1);
        EXPECT_NEAR(rb.velocity().z, c.expectedSpeed, 1e-4f);
        EXPECT_NEAR(rb.velocity().x, 0, 1e-6f);
        EXPECT_NEAR(s.transform().position().z, c.expectedSpeed * kDt, 1e-4f)
            << "written back to the transform";
        // The old ball must be gone before the next case puts one in the same spot, or the two
        // would collide.
        world.destroy(s.object());
        steps(1);
    }
}

TEST_F(PhysicsTest, RelativeForcesAndTorquesUseTheBodysAxes) {
    BoxCollider& b = box("rocket", {0, 0, 0}, {0.2f, 0.2f, 1});
    b.transform().setRotation(angleAxis(90, kUp));  // forward now points along +x
    RigidBody& rb = body(b, 1, false);
    rb.addRelativeForce({0, 0, 3}, ForceMode::VelocityChange);
    rb.addRelativeTorque({1, 0, 0}, ForceMode::VelocityChange);  // about its own right axis, world -z
    // No step has run yet: a VelocityChange shows in the velocities as soon as it is added.
    EXPECT_NEAR(rb.velocity().x, 3, 1e-4f);
    EXPECT_NEAR(rb.velocity().z, 0, 1e-4f);
    EXPECT_NEAR(rb.angularVelocity().z, -1, 1e-4f);
    // The spin limit holds for every way of spinning up.
    rb.addTorque({0, 100, 0}, ForceMode::VelocityChange);
    // Also read without a step, so the limit has to be applied when the torque is added, to the
    // whole spin and not to one axis.
    EXPECT_NEAR(glm::length(rb.angularVelocity()), rb.maxAngularVelocity, 1e-3f);
    rb.maxAngularVelocity = 50;
    rb.setAngularVelocity({0, 0, 0});
    // A Force torque acts only during the step. The inertia about the vertical axis is roughly
    // (0.2² + 1²) / 12 = 0.087, so one step of 1/60 s would give a spin near 190, far beyond the
    // limit of 50.
    rb.addTorque({0, 1000, 0}, ForceMode::Force);
    steps(1);
    EXPECT_NEAR(glm::length(rb.angularVelocity()), 50, 0.1f) << "clamped, then a step of angular drag";
}

TEST_F(PhysicsTest, ExplosionFallsOffWithDistanceAndLifts) {
    // Equal balls east of a blast at the origin; their nearest points are 1, 3 and 5 away.
    auto ball = [&](const std::string& name, float x) -> RigidBody& {
        RigidBody& rb = body(sphere(name, {x, 0, 0}, 0.5f), 1, false);
        rb.angularDrag = 0;
        return rb;
    };
    RigidBody& close = ball("close", 1.5f);
    RigidBody& middle = ball("middle", 3.5f);
    RigidBody& outside = ball("outside", 5.5f);
    for (RigidBody* rb : {&close, &middle, &outside})
        rb->addExplosionForce(8, {0, 0, 0}, 4, 0, ForceMode::Impulse);
    // The strength falls in a straight line to 0 at the radius, measured to the nearest point of
    // the collider: at distance 1 it is 8 * 0.75 = 6, at distance 3 it is 8 * 0.25 = 2. The third
    // ball, at 5, is outside the radius of 4 and must stay exactly still.
    EXPECT_NEAR(close.velocity().x, 8 * (1 - 1.0f / 4), 1e-3f);
    EXPECT_NEAR(middle.velocity().x, 8 * (1 - 3.0f / 4), 1e-3f);
    EXPECT_NEAR(close.velocity().y, 0, 1e-4f) << "no lift without a modifier";
    EXPECT_EQ(outside.velocity(), Vec3(0));
    EXPECT_NEAR(glm::length(close.angularVelocity()), 0, 1e-4f) << "aimed through the centre: no spin";

    // With an upward modifier of 3 the push comes from below: up and out, same strength.
    RigidBody& lifted = ball("lifted", -1.5f);
    // The modifier lowers the blast only for the direction. The fall-off still uses the real
    // centre, at distance 1, which leaves 6; measured from (0, -3, 0) the distance would be about
    // 3.16 and the strength only 1.7.
    lifted.addExplosionForce(8, {0, 0, 0}, 4, 3, ForceMode::Impulse);
    const Vec3 v = lifted.velocity();
    EXPECT_GT(v.y, 0);
    EXPECT_LT(v.x, 0);
    EXPECT_NEAR(glm::length(v), 8 * 0.75f, 1e-3f);
    EXPECT_NEAR(v.y / -v.x, 3.0f, 1e-3f) << "direction from (0,-3,0) to the nearest point (-1,0,0)";

    // Radius 0: no limit, no fall-off.
    RigidBody& anywhere = ball("anywhere", 100.5f);
    // The ball's nearest point is 100 away, yet it gets the full 8.
    anywhere.addExplosionForce(8, {0, 0, 0}, 0, 0, ForceMode::Impulse);
    EXPECT_NEAR(anywhere.velocity().x, 8, 1e-3f);
}

TEST_F(PhysicsTest, ExplosionWakesASleepingBodyAndSpinsItOffCentre) {
    box("floor", {0, -0.5f, 0}, {20, 1, 20});
    BoxCollider& crate = box("crate", {0, 0.5f, 0}, Vec3(1));
    RigidBody& rb = body(crate);
    // Waits at most 600 steps. The check after the loop ends the test if the crate never slept, as
    // waking it would then prove nothing.
    for (int i = 0; i < 600 && !rb.isSleeping(); ++i) steps(1);
    ASSERT_TRUE(rb.isSleeping());
    // Blast beside the crate's upper edge, as the force is applied at the nearest point.
    rb.addExplosionForce(20, {-1, 0.9f, 0.4f}, 5, 0, ForceMode::Impulse);
    // Checked before the next step, so the explosion call itself has to wake the body.
    EXPECT_FALSE(rb.isSleeping());
    steps(1);
    EXPECT_GT(crate.transform().position().x, 0.1f);
    EXPECT_GT(glm::length(rb.angularVelocity()), 0.1f);
}

TEST_F(PhysicsTest, FastSmallBodyStopsAtAThinWallAndReportsTheContact) {
    BoxCollider& wall = box("wall", {0, 0, 10}, {4, 4, 0.2f});
    // The wall has a recorder too, so that both sides of the same contact can be compared below.
    recorder(wall.object());
    SphereCollider& rocket = sphere("rocket", {0, 0, 0}, 0.1f);
    RigidBody& rb = body(rocket, 1, false);
    HookRecorder& hits = recorder(rocket.object());
    rb.setVelocity({0, 0, 100});  // 1.67 units per step, eight times the wall's thickness
    // With nothing in the way the rocket would be near z = 33 after these steps.
    steps(20);
    EXPECT_LT(rocket.transform().position().z, 10.0f) << "did not tunnel";
    // Sorted because the order in which the two objects are told does not matter here. The exact
    // comparison also means that each side is told only once.
    std::sort(journal.begin(), journal.end());
    ASSERT_EQ(journal, (std::vector<std::string>{"rocket:contact:wall", "wall:contact:rocket"}));
    ASSERT_EQ(hits.contacts.size(), 1u);
    const Contact& c = hits.contacts[0];
    EXPECT_EQ(c.thisCollider, &rocket);
    EXPECT_EQ(c.collider, &wall);
    // The wall has no body of its own, so the rocket sees none; the wall's record names the
    // rocket's body instead. Normal and relative velocity have opposite signs on the two sides,
    // since each is given as that side sees it.
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_NEAR(c.points[0].normal.z, -1, 0.05f) << "out of the wall, toward the rocket";
    // Bullet's speculative contact already slowed it in the step before it touched.
    EXPECT_LT(c.relativeVelocity.z, -1) << "the wall as the rocket sees it: coming at it";
    EXPECT_NEAR(c.relativeVelocity.x, 0, 1e-3f);
    const Contact& seen = wall.object().getComponent<HookRecorder>()->contacts.at(0);
    EXPECT_EQ(seen.rigidbody, &rb);
    EXPECT_NEAR(seen.relativeVelocity.z, -c.relativeVelocity.z, 1e-4f);
    EXPECT_NEAR(seen.points[0].normal.z, 1, 0.05f);
}

TEST_F(PhysicsTest, RestingBodyBeginsContactOnce) {
    box("floor", {0, -0.5f, 0}, {20, 1, 20});
    SphereCollider& ball = sphere("ball", {0, 2, 0}, 0.5f);
    body(ball);
    HookRecorder& r = recorder(ball.object());
    // Long enough for the ball to land and then lie there, so a contact reported again while
    // resting would raise the count. The normal points up, out of the floor and toward the ball.
    steps(240);
    EXPECT_EQ(r.contacts.size(), 1u);
    EXPECT_NEAR(r.contacts.at(0).points[0].normal.y, 1, 1e-3f);
}

TEST_F(PhysicsTest, KinematicSwitchFreezesAndFrees) {
    box("floor", {0, -0.5f, 0}, {20, 1, 20});
    BoxCollider& car = box("car", {0, 3, 0}, {2, 1, 4});
    RigidBody& rb = body(car, 1000);
    rb.isKinematic = true;
    steps(30);
    EXPECT_FLOAT_EQ(car.transform().position().y, 3) << "kinematic: gravity does not move it";
    // On a dynamic car of mass 1000 this impulse would mean a speed of 1000, so even a small part
    // of it getting through would show.
    rb.addForce({0, 1e6f, 0}, ForceMode::Impulse);
    EXPECT_EQ(rb.velocity(), Vec3(0)) << "nor do forces";

    // The ignored impulse must not have been stored either: the freed car has to fall from 3 to
    // 0.5 within 60 steps, not fly upward.
    rb.isKinematic = false;  // the player touched it
    steps(60);
    EXPECT_NEAR(car.transform().position().y, 0.5f, 0.05f) << "fell and landed";

    rb.isKinematic = true;  // exploded: stays where it is
    // Moved after the switch, so the body must take its place from the transform and not return to
    // where it landed.
    car.transform().setPosition({5, 0.5f, 0});
    steps(30);
    EXPECT_FLOAT_EQ(car.transform().position().x, 5) << "follows its transform again";
    EXPECT_FLOAT_EQ(car.transform().position().y, 0.5f);
}

TEST_F(PhysicsTest, KinematicBodyPushesDynamicOnesAside) {
    box("floor", {0, -0.5f, 0}, {40, 1, 40});
    BoxCollider& pusher = box("pusher", {-2, 1, 0}, {1, 2, 3});
    body(pusher).isKinematic = true;
    BoxCollider& crate = box("crate", {0, 0.5f, 0}, Vec3(1));
    body(crate);
    // The pusher moves 4 units in all, from x = -2 to x = 2, which takes its front face from -1.5
    // to 2.5. The crate's near face starts at -0.5, so it is met on the way and has to end well
    // beyond x = 1.
    for (int i = 0; i < 60; ++i) {
        pusher.transform().setPosition(pusher.transform().position() + Vec3(4 * kDt, 0, 0));
        steps(1);
    }
    EXPECT_GT(crate.transform().position().x, 1.0f);
}

TEST_F(PhysicsTest, TransformMovesTeleportADynamicBody) {
    SphereCollider& s = sphere("ball", {0, 0, 0}, 0.5f);
    RigidBody& rb = body(s, 1, false);
    rb.setVelocity({1, 0, 0});
    steps(1);
    s.transform().setPosition({10, 10, 10});
    steps(1);
    // The new place is taken over first and the step then moves the ball on by its old speed of 1,
    // hence 10 + kDt.
    EXPECT_NEAR(s.transform().position().x, 10 + kDt, 1e-4f);
    EXPECT_NEAR(rb.worldCenterOfMass().y, 10, 1e-4f);
    EXPECT_NEAR(rb.velocity().x, 1, 1e-4f) << "a teleport keeps the velocity";
}

TEST_F(PhysicsTest, ChildCollidersShapeTheBodyAndItsCentreOfMass) {
    SceneObject& root = object("dumbbell", {0, 5, 0});
    RigidBody& rb = root.addComponent<RigidBody>();
    rb.useGravity = false;
    // The balls are children added after the body, which has to take them into its shape. Their x
    // values are 2 and -2, so equal weights would leave the centre of mass at 0, while weights by
    // volume, 8 to 1, would put it near 1.56.
    sphere("heavy", {2, 5, 0}, 1, &root);
    sphere("light", {-2, 5, 0}, 0.5f, &root);
    steps(1);
    EXPECT_GT(rb.worldCenterOfMass().x, 1) << "pulled toward the bigger ball";
    // A push through the centre of mass moves without turning; the same push at the root turns it.
    rb.addForceAtPosition({0, 10, 0}, rb.worldCenterOfMass(), ForceMode::Impulse);
    EXPECT_NEAR(glm::length(rb.angularVelocity()), 0, 1e-4f);
    rb.addForceAtPosition({0, 10, 0}, {0, 5, 0}, ForceMode::Impulse);
    EXPECT_GT(glm::length(rb.angularVelocity()), 0.1f);
}

TEST_F(PhysicsTest, GravityChangeReachesSleepingBodies) {
    box("floor", {0, -0.5f, 0}, {20, 1, 20});
    SphereCollider& ball = sphere("ball", {0, 0.5f, 0}, 0.5f);
    RigidBody& rb = body(ball);
    for (int i = 0; i < 600 && !rb.isSleeping(); ++i) steps(1);
    ASSERT_TRUE(rb.isSleeping());
    // Gravity now points up, and the sleeping ball has to wake to feel it. In 30 steps, half a
    // second, it rises about 0.5 * 9.81 * 0.25 = 1.2 from its height of 0.5, just past the bound
    // of 1.5.
    physics.setGravity({0, 9.81f, 0});
    steps(30);
    EXPECT_GT(ball.transform().position().y, 1.5f);
    EXPECT_EQ(physics.gravity(), Vec3(0, 9.81f, 0));
}

// Static colliders moved by game code (no body of their own): whatever sleeps on or beside them has to
// wake, whether the collider slides, jumps or pushes; once it stands still again, what rests on it
// falls asleep again.
TEST_F(PhysicsTest, MovedStaticCollidersWakeWhatTheyTouch) {
    // Each case gives the slab's movement per step, the number of steps, and a test of the crate's
    // final position that tells whether it reacted.
    struct Case {
        const char* name;
        Vec3 step;  // moved by this every step
        int steps;
        bool (*moved)(const Vec3& crate);
    };
    // Sliding covers 3 * 90 / 60 = 4.5 units, more than the slab's width of 2, and the jump covers
    // 20 at once, so both leave the crate without support. Rising lifts the slab by 0.5, which
    // should bring the crate's centre from 0.5 to about 1.
    const Case cases[] = {
        {"slides out from under", {3 * kDt, 0, 0}, 90, [](const Vec3& c) { return c.y < -1; }},
        {"jumps away from under", {20, 0, 0}, 1, [](const Vec3& c) { return c.y < -1; }},
        {"rises under", {0, 1 * kDt, 0}, 30, [](const Vec3& c) { return c.y > 0.9f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ground's top is at y = -20, far enough down that a crate which lost its slab is
        // clearly below -1.
        BoxCollider& ground = box("ground", {0, -20.5f, 0}, {100, 1, 100});
        BoxCollider& slab = box("slab", {0, -0.5f, 0}, {2, 1, 2});
        BoxCollider& crate = box("crate", {0, 0.5f, 0}, Vec3(1));
        RigidBody& rb = body(crate);
        for (int i = 0; i < 600 && !rb.isSleeping(); ++i) steps(1);
        ASSERT_TRUE(rb.isSleeping());
        for (int i = 0; i < c.steps; ++i) {
            slab.transform().setPosition(slab.transform().position() + c.step);
            steps(1);
        }
        // Time for the crate to fall, or to settle on the raised slab, after the slab has stopped.
        steps(60);
        EXPECT_TRUE(c.moved(crate.transform().position())) << crate.transform().position().y;
        // The next case builds the same three boxes in the same places, so these have to be gone
        // first.
        world.destroy(ground.object());
        world.destroy(slab.object());
        world.destroy(crate.object());
        steps(1);
    }
    // A wall walked into a sleeping crate shoves it; stopped, the crate settles and sleeps again.
    box("floor", {0, -0.5f, 0}, {40, 1, 40});
    BoxCollider& wall = box("wall", {-2, 1, 0}, {1, 2, 3});
    BoxCollider& crate = box("crate", {0, 0.5f, 0}, Vec3(1));
    RigidBody& rb = body(crate);
    for (int i = 0; i < 600 && !rb.isSleeping(); ++i) steps(1);
    ASSERT_TRUE(rb.isSleeping());
    // The wall moves 3 units, its front face from x = -1.5 to 1.5. It first crosses a gap of 1,
    // about 20 steps, while the crate still sleeps, so the wake-up has to come from the wall's
    // arrival.
    for (int i = 0; i < 60; ++i) {
        wall.transform().setPosition(wall.transform().position() + Vec3(3 * kDt, 0, 0));
        steps(1);
    }
    EXPECT_GT(crate.transform().position().x, 0.5f);
    for (int i = 0; i < 600 && !rb.isSleeping(); ++i) steps(1);
    EXPECT_TRUE(rb.isSleeping());
}

TEST_F(PhysicsTest, BadBodyDataIsLoggedAndSurvived) {
    SphereCollider& s = sphere("ball", {0, 0, 0}, 0.5f);
    RigidBody& rb = body(s, 0, false);
    steps(2);
    // Two steps have run, so a count of one also shows that the warning is not repeated each step.
    EXPECT_EQ(captured.count(LogLevel::Warning, "PHYSICS: RigidBody on 'ball' has mass 0"), 1u);
    rb.addForce({std::nanf(""), 0, 0}, ForceMode::Impulse);
    rb.addForce({0, 1, 0}, ForceMode::VelocityChange);
    steps(1);
    EXPECT_EQ(captured.count(LogLevel::Warning, "non-finite force"), 1u);
    // The bad force is dropped whole and leaves no trace in the velocity. A VelocityChange does
    // not depend on the mass, so the result is 1 whatever mass stands in for the 0.
    EXPECT_NEAR(rb.velocity().y, 1, 1e-5f);
    s.transform().setPosition({std::nanf(""), 0, 0});
    steps(2);
    EXPECT_TRUE(captured.contains("non-finite transform"));
    // The NaN position is reported and must not spread into the body's motion.
    EXPECT_TRUE(std::isfinite(rb.velocity().y));
}

}  // namespace
}  // namespace pavouk::testing
