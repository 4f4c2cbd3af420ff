// The character mover: walls, steps, edges, slopes, ceilings, and standing for minutes under the
// player's ever-growing downward speed.

#include <cmath>
#include <limits>
#include <numbers>

#include "physics_fixture.h"

namespace pavouk::testing {
namespace {

/// Moves its object like the player's ground movement: a horizontal speed, and a downward speed
/// that grows by `gravity` every second and is never reset, not even on the ground.
class Walker : public Component {
public:
    static constexpr std::string_view kTypeName = "Walker";
    static void describe(TypeBuilder<Walker>&) {}
    Vec3 velocity{0};
    float gravity = 20;
    Vec3 moveDirection{0};
    CollisionFlags flags = CollisionFlags::None;
    int airborneFrames = 0;
    // Runs once per step. Only y accumulates, by 20 / 60 = 0.33 units/s a frame at the default
    // gravity; x and z are overwritten from `velocity`. The controller must sit on the same
    // object, since the lookup result is used directly.
    void update() override {
        const float dt = world().time().deltaTime;
        moveDirection.y -= gravity * dt;
        moveDirection.x = velocity.x;
        moveDirection.z = velocity.z;
        flags = getComponent<CharacterController>()->move(moveDirection * dt);
        // A frame counts as airborne when its move did not report Below, so a single lost floor
        // contact shows up in the count.
        if (!hasFlag(flags, CollisionFlags::Below)) ++airborneFrames;
    }
};

struct Mover : PhysicsTest {
    CharacterController* cc = nullptr;
    Walker* walker = nullptr;
    /// Rest height of the player's object: capsule of height 2 centred on it, a skin above the floor.
    static constexpr float kRest = 1.08f;

    void SetUp() override {
        // Centred at -0.5 and 1 thick, so the floor's top is at y = 0 and heights can be read as
        // distance from the ground.
        box("floor", {0, -0.5f, 0}, {100, 1, 100});
        spawnPlayer({0, kRest, 0});
    }
    void spawnPlayer(const Vec3& at) {
        SceneObject& p = object("player", at);
        cc = &p.addComponent<CharacterController>();
        walker = &p.addComponent<Walker>();
    }
    [[nodiscard]] Vec3 position() const { return cc->transform().position(); }
    // Turns seconds into whole steps, rounding so that a quotient just under 60 still gives 60.
    // The velocity stays set afterwards, so later steps keep walking until it is changed.
    void walk(const Vec3& velocity, float seconds) {
        walker->velocity = velocity;
        steps(static_cast<int>(std::lround(seconds / kDt)));
    }
};

TEST_F(Mover, StopsAtAWallAndSlidesAlongIt) {
    box("wall", {3, 2, 0}, {1, 4, 40});  // face at x = 2.5
    // Scaling both parts by cos 45° keeps the diagonal speed at 8, with about 5.66 of it along the
    // wall.
    const float c = std::cos(std::numbers::pi_v<float> / 4);
    struct Case {
        const char* what;
        Vec3 velocity;
        float alongWall;  // expected z after a second
    } cases[] = {{"head-on", {8, 0, 0}, 0}, {"at 45 degrees", {8 * c, 0, 8 * c}, 8 * c}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        cc->transform().setPosition({0, kRest, 0});
        walk(k.velocity, 1);
        const Vec3 p = position();
        // The capsule's radius is 0.5, so its centre must stop short of 2.0; the next check allows
        // a gap of at most 0.1.
        EXPECT_LT(p.x, 2.5f - 0.5f) << "never into the wall";
        EXPECT_GT(p.x, 2.5f - 0.5f - 0.1f) << "right up against it";
        EXPECT_NEAR(p.z, k.alongWall, 0.15f);
        EXPECT_NEAR(p.y, kRest, 0.01f);
        EXPECT_TRUE(hasFlag(walker->flags, CollisionFlags::Sides));
        EXPECT_TRUE(cc->isGrounded());
        // The walker still asks for 8 along x, but the controller reports what it achieved, which
        // is nothing toward the wall.
        EXPECT_NEAR(cc->velocity().x, 0, 0.05f);
        EXPECT_NEAR(cc->velocity().z, k.alongWall, 0.05f) << "velocity is the motion made, per second";
    }
}

TEST_F(Mover, ClimbsALowStepButNotAHighOne) {
    // The pair 0.3 and 0.31 brackets the highest step that can be climbed. The speeds show that
    // neither a slow approach prevents a climb nor a fast one forces it.
    struct Case {
        float height;
        float speed;
        bool climbs;
    } cases[] = {{0.3f, 8, true}, {0.3f, 1, true}, {0.31f, 1, false}, {0.5f, 8, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.height << " at " << k.speed);
        BoxCollider& step = box("step", {7, k.height / 2, 0}, {10, k.height, 10});  // face at x = 2
        cc->transform().setPosition({0, kRest, 0});
        // Dividing by the speed makes each case cover about 5 units: 5 seconds at speed 1, 0.625
        // at speed 8. That is enough to end well past the face at x = 2.
        walk({k.speed, 0, 0}, 5.0f / k.speed);
        if (k.climbs) {
            EXPECT_GT(position().x, 3);
            EXPECT_NEAR(position().y, kRest + k.height, 0.01f);
            EXPECT_TRUE(cc->isGrounded());
        } else {
            // The rounded bottom reaches over a low edge a little, but the mover stays down.
            EXPECT_LT(position().x, 2 - 0.4f);
            walk({k.speed, 0, 0}, 3);  // keep pushing: it must not creep up the edge
            EXPECT_LT(position().x, 2 - 0.4f);
            EXPECT_NEAR(position().y, kRest, 0.01f);
        }
        // The next case puts its step in the same place, so this one must stop colliding first.
        step.setEnabled(false);
    }
}

TEST_F(Mover, WalksOffAnEdgeAndDropsAtTheSpeedItGathered) {
    BoxCollider& floor = *world.find("floor")->getComponent<BoxCollider>();
    floor.size = {12, 1, 12};
    floor.transform().setPosition({-4, -0.5f, 0});  // edge at x = 2
    // Lets physics take up the resized and moved floor before the walk begins.
    steps(1);
    walk({0, 0, 0}, 2);  // standing: the downward speed reaches 40 units/s
    ASSERT_TRUE(cc->isGrounded());
    // Set directly instead of through walk(), so that the loop can step one frame at a time and
    // catch the first one off the ground.
    walker->velocity = {8, 0, 0};
    float lastY = position().y;
    float firstDrop = 0;
    float gathered = 0;
    for (int i = 0; i < 60 && firstDrop == 0; ++i) {
        steps(1);
        if (!cc->isGrounded()) {
            // lastY is from the step before, so this is the fall of exactly one frame. At 42
            // units/s it would be 42 / 60 = 0.7 units.
            firstDrop = lastY - position().y;
            gathered = -walker->moveDirection.y;
        }
        lastY = position().y;
    }
    EXPECT_GT(position().x, 2) << "left the floor past its edge";
    EXPECT_GT(gathered, 40);
    EXPECT_NEAR(firstDrop, gathered * kDt, 0.02f) << "falls at once at the speed gathered while standing";
    steps(30);
    EXPECT_LT(position().y, -5);
    EXPECT_FALSE(cc->isGrounded());
}

TEST_F(Mover, StandsForTenMinutesOfGrowingDownwardSpeed) {
    // The player's downward speed grows by 20 units/s every second while it stands.
    struct Case {
        const char* ground;
        bool mesh;
        Vec3 walk;
    } cases[] = {
        {"box", false, {0, 0, 0}},
        {"triangle mesh", true, {0, 0, 0}},
        {"triangle mesh, walking", true, {3, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ground);
        // Only one ground is active per case. The terrain lies at y = 0 like the top of the box,
        // so kRest holds for both.
        world.find("floor")->getComponent<BoxCollider>()->setEnabled(!k.mesh);
        if (k.mesh && !world.find("terrain"))
            object("terrain", {0, 0, 0}).addComponent<MeshCollider>().setMesh(flatGrid(20, 40));
        if (SceneObject* t = world.find("terrain")) t->getComponent<MeshCollider>()->setEnabled(k.mesh);
        cc->transform().setPosition({0, kRest, 0});
        // Each case starts from zero so that its final speed comes from its own ten minutes.
        walker->moveDirection = Vec3(0);
        walker->airborneFrames = 0;
        float lowest = std::numeric_limits<float>::max(), highest = -lowest;
        const int frames = 10 * 60 * 60;
        for (int i = 0; i < frames; ++i) {
            // Walking cases turn round every two seconds, crossing many triangle edges.
            walker->velocity = (i / 120) % 2 ? -k.walk : k.walk;
            steps(1);
            lowest = std::min(lowest, position().y);
            highest = std::max(highest, position().y);
        }
        // 600 seconds at 20 units/s² come to about 12000 units/s, so by the end each frame pushes
        // some 200 units into the ground.
        EXPECT_LT(walker->moveDirection.y, -11000) << "the speed really grew";
        EXPECT_EQ(walker->airborneFrames, 0) << "grounded every frame";
        EXPECT_GT(lowest, kRest - 0.02f) << "never sank";
        EXPECT_LT(highest, kRest + 0.02f);
    }
}

TEST_F(Mover, WalksUpGentleSlopesOnly) {
    struct Case {
        float degrees;
        bool climbs;
    } cases[] = {{30, true}, {60, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.degrees);
        // A ramp rising from x = 2 toward +x.
        const float a = k.degrees * std::numbers::pi_v<float> / 180;
        // Places the lower edge of the tilted top face at (2, 0), flush with the floor, so that
        // there is no lip to climb. At 30 degrees the centre comes to about (6.58, 2.07).
        const Vec3 centre(2 + 5 * std::cos(a) + 0.5f * std::sin(a), 5 * std::sin(a) - 0.5f * std::cos(a), 0);
        BoxCollider& ramp = box("ramp", centre, {10, 1, 10});
        ramp.transform().setRotation(angleAxis(k.degrees, {0, 0, 1}));
        cc->transform().setPosition({0, kRest, 0});
        walker->moveDirection = Vec3(0);
        // The push covers 6 units, 2 of them to the foot of the ramp. The remaining 4 would rise
        // about 2.3 at 30 degrees, so the 1.5 asked for below leaves room for a slower climb.
        walk({4, 0, 0}, 1.5f);
        if (k.climbs) {
            EXPECT_GT(position().y, kRest + 1.5f);
            EXPECT_TRUE(cc->isGrounded());
        } else {
            EXPECT_NEAR(position().y, kRest, 0.05f);
            EXPECT_LT(position().x, 2);
        }
        ramp.setEnabled(false);
    }
}

TEST_F(Mover, CeilingStopsAnUpwardMove) {
    box("ceiling", {0, 3.5f, 0}, {10, 1, 10});  // underside at y = 3
    walker->setEnabled(false);
    CollisionFlags flags = CollisionFlags::None;
    // The head starts at 2.08 and has only 0.84 to go, while the ten moves ask for 5 units.
    // `flags` keeps the last call's result, made while already pressed against the ceiling.
    for (int i = 0; i < 10; ++i) flags = cc->move({0, 0.5f, 0});
    EXPECT_TRUE(hasFlag(flags, CollisionFlags::Above));
    EXPECT_FALSE(hasFlag(flags, CollisionFlags::Below));
    EXPECT_NEAR(position().y + 1, 3 - 0.08f, 0.01f) << "the head a skin below the ceiling";
}

TEST_F(Mover, IsBlockedByBodiesButPushesNothing) {
    BoxCollider& crate = box("crate", {3, 0.5f, 0}, Vec3(1));
    body(crate, 1);
    // Lets the crate settle first, so that `before` holds its resting place and any later shift
    // comes from the mover.
    steps(30);
    const Vec3 before = crate.transform().position();
    walk({8, 0, 0}, 1.5f);
    // The crate's face is at x = 2.5, so the capsule stops at about 2.0 although it was pushed for
    // 12 units.
    EXPECT_LT(position().x, 2.5f - 0.5f + 0.01f);
    EXPECT_NEAR(crate.transform().position().x, before.x, 0.01f);
}

TEST_F(Mover, ItsOwnChildCollidersDoNotBlockIt) {
    // A held weapon's collider sits inside the capsule; a stranger's would be walked into.
    box("weapon", {0.3f, kRest + 0.5f, 0.3f}, {0.2f, 0.2f, 1}, &cc->object());
    // 30 steps at 8 units/s make 4 units, and arriving there means nothing held the mover back.
    walk({8, 0, 0}, 0.5f);
    EXPECT_NEAR(position().x, 4, 0.05f);
    EXPECT_NEAR(position().y, kRest, 0.01f);
}

TEST_F(Mover, TeleportedIntoTheFloorClimbsOut) {
    walker->setEnabled(false);
    cc->transform().setPosition({0, 0.5f, 0});  // half sunk in the floor
    // With the walker off this step makes no move of its own.
    steps(1);
    // The move asks to go down, yet the mover must end up above the floor: getting out of an
    // overlap takes precedence.
    cc->move({0, -0.1f, 0});
    EXPECT_GT(position().y, 0.99f);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(Mover, UnsimulatedControllerSaysSoOnceAndStays) {
    walker->setEnabled(false);
    cc->setEnabled(false);
    // A disabled controller returns None and leaves the position alone. The second call checks
    // that the warning is not repeated.
    EXPECT_EQ(cc->move({1, 0, 0}), CollisionFlags::None);
    cc->move({1, 0, 0});
    EXPECT_EQ(position().x, 0);
    EXPECT_EQ(captured.count(LogLevel::Warning,
                             "CharacterController on 'player' was moved while it is not simulated"),
              1u);
}

}  // namespace
}  // namespace pavouk::testing
