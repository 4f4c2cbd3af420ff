/*
 * Tests how emitters create, move and drop particles by stepping a world at 1/60 s a frame and
 * reading back counts and positions. The fixture's make() starts with emission off and no
 * randomness in lifetime or speed, so the expected numbers can be worked out by hand. The last
 * test builds its own two worlds, because it compares their random streams.
 */
#include <gtest/gtest.h>

#include "render/particle_system.h"
#include "render_fixture.h"

namespace pavouk::testing {
namespace {

struct ParticleTest : ::testing::Test {
    RenderWorld r;
    SceneObject& emitter = r.world.createObject("Emitter");
    ParticleSystem& make() {
        auto& p = emitter.addComponent<ParticleSystem>();
        p.emitting = false;
        p.lifetime = 1;
        p.lifetimeRandomness = 0;
        p.speedRandomness = 0;
        return p;
    }
};

TEST_F(ParticleTest, RateBurstsAndStopping) {
    auto& p = make();
    p.emissionRate = 30;
    p.lifetime = 5;
    p.setEmitting(true);
    r.step(60);  // one second
    EXPECT_NEAR(static_cast<int>(p.particleCount()), 30, 1);
    const std::size_t emitted = p.particleCount();
    p.emit(12);
    const std::size_t before = p.particleCount();
    EXPECT_EQ(before, emitted + 12);
    p.stop();
    r.step(60);
    EXPECT_EQ(p.particleCount(), before) << "stopping emission keeps the live ones";
    // Emission ended at about 1 s with a lifetime of 5 s, so the youngest particles go at about 6
    // s; these frames run on to 7 s.
    r.step(5 * 60);
    EXPECT_EQ(p.particleCount(), 0u) << "each lives its lifetime and goes";
}

TEST_F(ParticleTest, BurstOnEnableAndDurationOfPlay) {
    // The object is off before the component is added, so the burst waits until its settings are
    // in place.
    emitter.setActive(false);
    auto& p = make();
    p.burstCount = 25;
    p.emissionRate = 60;
    p.duration = 0.5f;
    EXPECT_EQ(p.particleCount(), 0u);
    emitter.setActive(true);
    EXPECT_EQ(p.particleCount(), 25u) << "the burst comes with enabling";
    p.clear();
    p.play();
    EXPECT_EQ(p.particleCount(), 25u) << "and with play()";
    // 40 frames are 0.67 s: past the 0.5 s duration but short of the 1 s lifetime, so the burst
    // still counts beside the particles emitted since.
    r.step(40);
    EXPECT_FALSE(p.isEmitting()) << "play() emits for its duration only";
    const std::size_t left = p.particleCount();
    EXPECT_GT(left, 25u);
    r.step(60);
    EXPECT_EQ(p.particleCount(), 0u) << "nothing new after the duration";
}

TEST_F(ParticleTest, MotionFollowsSpeedGravityAndGameTime) {
    auto& p = make();
    emitter.transform().setPosition({0, 10, 0});
    p.direction = {0, 0, 1};
    p.spread = 0;
    p.startSpeed = 4;
    p.gravity = 1;
    p.emit(1);
    ASSERT_EQ(p.particleCount(), 1u);
    EXPECT_EQ(p.particles()[0].position, Vec3(0, 10, 0));
    r.step(30);
    // A copy, so the checks after the pause compare against the state from before it.
    const Particle q = p.particles()[0];
    EXPECT_NEAR(q.position.z, 2, 0.01f);
    EXPECT_NEAR(q.velocity.y, -9.81f * 0.5f, 0.01f);
    EXPECT_LT(q.position.y, 10 - 1.0f);
    EXPECT_NEAR(p.colorAt(q).w, 0.5f, 0.02f) << "halfway from opaque to clear";

    r.world.time().timeScale = 0;
    r.step(30);
    EXPECT_EQ(p.particles()[0].position, q.position) << "effects stand still while the game is paused";
    EXPECT_EQ(p.particles()[0].age, q.age);
}

TEST_F(ParticleTest, EmissionConeAndShapeAreRespected) {
    auto& p = make();
    emitter.transform().setEulerAngles({0, 90, 0});  // local +z now points along world +x
    emitter.transform().setLocalScale({2, 2, 2});
    p.direction = {0, 0, 1};
    p.spread = 20;
    p.shapeSize = {1, 1, 1};
    p.maxParticles = 300;
    p.emit(400);
    EXPECT_EQ(p.particleCount(), 300u) << "the emitter's own cap";
    for (const Particle& q : p.particles()) {
        EXPECT_LE(angleBetween(q.velocity, Vec3(1, 0, 0)), 20.0f + 1e-3f);
        // A unit box scaled by 2 reaches 1 from its centre on each axis, which puts its corners at
        // sqrt(3).
        EXPECT_LE(glm::length(q.position), std::sqrt(3.0f) + 1e-4f) << "inside the scaled box";
    }
    const Bounds b = p.bounds();
    EXPECT_TRUE(b.contains(p.particles()[7].position));
}

TEST_F(ParticleTest, EffectsDoNotShiftTheGamesRandomNumbers) {
    Log log;
    World plain(log, 42);
    const auto expected = plain.random().next();
    RenderWorld other;
    // Same seed as the plain world, so any draw by the particles from this generator would change
    // the next number.
    other.world.random().reseed(42);
    auto& p = other.world.createObject("E").addComponent<ParticleSystem>();
    p.emit(50);
    other.step(10);
    EXPECT_EQ(other.world.random().next(), expected);
}

}  // namespace
}  // namespace pavouk::testing
