/*
 * Follows a house from its first hit through shaking to collapse, and checks its timing, effects
 * and stored score. A hit sends Damage, which lowers zivotnost and sets HIT_SHAKE or HIT_DESTROY
 * at once. Later steps carry the state on, either through SHAKE and ACTIVE to INACTIVE, or to
 * DESTROY, where the house sinks and is removed. The fixture writes minimal burst and dust
 * templates for the collapse to spawn.
 */
#include "destruction/destrukce_domu.h"
#include "destruction_fixture.h"
#include "render/mesh_renderer.h"
#include "render/particle_system.h"

namespace pavouk::destruction_test {
namespace {

using State = Destrukce_domu::State;

struct HouseTest : DestructionWorld {
    HouseTest() {
        // The height of 40 marks the source object: bursts placed around a house sit far lower, so
        // a test can tell the source by its y. Spawned objects are looked up by the file's name,
        // not as Burst.
        write("resources/Prefabs/Effects/ExplosionDefault_Prefab.json",
              R"({"object": {"name": "Burst", "position": [0, 40, 0], "components": []}})");
        write("resources/Prefabs/Effects/BuildingDestructionEmitter_Prefab.json",
              R"({"object": {"name": "Dust", "components": [{"type": "ParticleSystem"}]}})");
    }
    Destrukce_domu& house(const Vec3& at = {10, 0, -4}, int durability = 100) {
        SceneObject& o = object("House", at);
        o.setActive(false);
        o.addComponent<MeshRenderer>().mesh = {"meshes/buildings/house_small.json"};
        auto& source = o.addComponent<AudioSource>();
        source.playOnAwake = false;
        auto& h = o.addComponent<Destrukce_domu>();
        h.zivotnost = durability;
        h.zvuky = {{"sounds/hit_house_1.json"}, {"sounds/hit_house_2.json"}};
        o.setActive(true);
        // One step lets the house start and measure itself, so height, bounds and sourcePosition
        // can be read as soon as this returns.
        steps(1);
        return h;
    }
    void hit(Destrukce_domu& h, float amount) { h.object().sendMessageUpwards(msg::Damage, amount); }
};

TEST_F(HouseTest, IdleUntilTheFirstHitAndMeasuredByItsMesh) {
    Destrukce_domu& h = house();
    EXPECT_FALSE(h.enabled());
    EXPECT_EQ(h.Skore, 100);
    EXPECT_EQ(h.sourcePosition, Vec3(10, 0, -4));
    EXPECT_GT(h.height, 4.0f);
    EXPECT_NEAR(h.bounds.size().x, 7, 0.01f) << "the roof's overhang is the widest part";
    // Half of 1 truncates to 0, so this hit costs no durability and still wakes the component.
    hit(h, 1);
    EXPECT_TRUE(h.enabled());
}

TEST_F(HouseTest, EachHitCostsHalfItsWholeAmount) {
    struct Case {
        float damage;
        // Durability left from 100: 49.9 becomes 49, its half is 24, and 76 remain; 3 costs 1 and
        // leaves 99.
        int left;
    };
    // Decimals are truncated by the message layer before the halving.
    for (const Case c : {Case{50, 75}, Case{150, 25}, Case{1, 100}, Case{49.9f, 76}, Case{3, 99}}) {
        SCOPED_TRACE(c.damage);
        Destrukce_domu& h = house();
        hit(h, c.damage);
        EXPECT_EQ(h.zivotnost, c.left);
        EXPECT_EQ(h.state, State::HIT_SHAKE);
        steps(1);
        EXPECT_EQ(h.state, State::SHAKE);
        EXPECT_TRUE(h.audio->isPlaying()) << "every hit plays a hit sound";
        world.destroy(h.object());
        steps(1);
    }
}

TEST_F(HouseTest, ShakeOfPointTwoDiesOutAfterPointThreeSixSecondsAndSnapsBack) {
    Destrukce_domu& h = house();
    const Vec3 start = h.object().transform().position();
    hit(h, 50);
    steps(1);
    ASSERT_EQ(h.state, State::SHAKE);
    EXPECT_GE(h.shakeIntensity, 0.15f);
    EXPECT_LE(h.shakeIntensity, 0.2f);
    // The hit gives a strength between 0.15 and 0.2; a fixed 0.2 makes the duration predictable:
    // still shaking after 21 frames, over after 22 (0.367 s).
    h.shakeIntensity = 0.2f;
    bool moved = false;
    for (int i = 0; i < 21; ++i) {  // 21 frames: 0.35 s
        steps(1);
        const Vec3 p = h.object().transform().position();
        EXPECT_EQ(p.y, start.y) << "the shake is sideways only";
        EXPECT_LE(glm::length(p - start), 0.2f + 1e-5f);
        moved = moved || p != start;
        ASSERT_EQ(h.state, State::SHAKE) << "frame " << i;
    }
    EXPECT_TRUE(moved);
    steps(1);  // 0.367 s
    EXPECT_EQ(h.state, State::ACTIVE);
    EXPECT_EQ(h.shakeIntensity, 0);
    steps(1);
    EXPECT_EQ(h.state, State::INACTIVE);
    EXPECT_EQ(h.object().transform().position(), start) << "back to its exact start";
}

TEST_F(HouseTest, CollapsesOnTheFourthBulletIgnoresLaterHitsAndStoresItsScore) {
    Destrukce_domu& h = house();
    const ObjectRef ref = &h.object();
    // A hit of 50 takes 25, so three leave 25 and the fourth reaches 0, which starts the collapse.
    for (int i = 0; i < 3; ++i) {
        hit(h, 50);
        steps(2);
    }
    EXPECT_FALSE(h.dead);
    hit(h, 50);
    EXPECT_EQ(h.state, State::HIT_DESTROY);
    steps(1);
    EXPECT_TRUE(h.dead);
    EXPECT_EQ(h.state, State::DESTROY);
    const int left = h.zivotnost;
    hit(h, 150);
    EXPECT_EQ(h.zivotnost, left) << "the collapse cannot be interrupted";
    EXPECT_EQ(h.state, State::DESTROY);

    ASSERT_TRUE(h.destructionEmitter);
    const Vec3 dustScale = h.destructionEmitter->transform().localScale();
    EXPECT_NEAR(dustScale.x, h.bounds.size().x + 0.05f, 1e-4f);
    EXPECT_NEAR(dustScale.z, h.bounds.size().z + 0.05f, 1e-4f);
    const ObjectRef dust = h.destructionEmitter;

    const float height = h.height;
    // The house sinks 2.5 units a second, so one 5 high would need 2 s, or 120 frames. Stopping 5
    // frames early catches it almost under, still present and with its score not yet stored.
    const int frames = static_cast<int>(height / 2.5f / kDt);
    steps(frames - 5);
    ASSERT_TRUE(ref) << "sinking takes height / 2.5 seconds";
    EXPECT_LT(ref->transform().position().y, -height * 0.8f);
    EXPECT_FALSE(settings->hasKey("SkoreDomy"));
    steps(10);
    EXPECT_FALSE(ref);
    // Four times the starting durability of 100; a durability of 1 likewise stores 4 in the last
    // test.
    EXPECT_EQ(settings->getInt("SkoreDomy"), 400);
    ASSERT_TRUE(dust) << "the dust settles for a while";
    EXPECT_FALSE(dust->getComponent<ParticleSystem>()->isEmitting());
    steps(75);
    EXPECT_FALSE(dust);
    EXPECT_TRUE(named("ExplosionDefault_Prefab").empty()) << "bursts and their source go too";
}

TEST_F(HouseTest, BurstsLieOnARectangleOutsideTheFootprintAboveTheGround) {
    Destrukce_domu& h = house({0, 0, 0}, 2);
    hit(h, 4);
    steps(2);
    const Vec3 half = h.bounds.extents();
    int seen = 0;
    ObjectRef last;
    for (int frame = 0; frame < 60 && h.object().activeSelf(); ++frame) {
        const float sunkBefore = -h.object().transform().position().y;
        steps(1);
        SceneObject* b = h.bod2.get();
        // bod2 holds the latest burst, so an unchanged reference means no new one went off in this
        // frame.
        if (!b || h.bod2 == last) continue;
        last = h.bod2;
        // The building sank by one frame's step after the burst went off.
        Vec3 local = h.object().transform().inverseTransformPoint(b->transform().position());
        // Undoes that sinking, about 0.042, which would otherwise fail the whole-number check
        // below.
        local.y -= 2.5f * kDt;
        // A burst sits on the edge of a rectangle 2.5 outside the bounds: one coordinate matches
        // the edge and the other may lie anywhere along it.
        const bool onX = std::abs(std::abs(local.x) - (half.x + 2.5f)) < 1e-3f;
        const bool onZ = std::abs(std::abs(local.z) - (half.z + 2.5f)) < 1e-3f;
        EXPECT_TRUE(onX || onZ) << local.x << ", " << local.z;
        EXPECT_LE(std::abs(local.x), half.x + 2.5f + 1e-3f);
        EXPECT_LE(std::abs(local.z), half.z + 2.5f + 1e-3f);
        EXPECT_NEAR(local.y, std::round(local.y), 1e-3f) << "whole units up the building";
        // In the house's own space the ground rises as it sinks: at a depth of 1.3 the lowest
        // accepted level is 1.
        EXPECT_GE(local.y, std::floor(sunkBefore) - 1e-3f) << "not under the ground";
        EXPECT_LT(local.y, h.height);
        ++seen;
    }
    EXPECT_GE(seen, 5);
    const auto bursts = named("ExplosionDefault_Prefab");
    EXPECT_FALSE(bursts.empty());
    for (const SceneObject* b : bursts)
        if (b->transform().position().y == 40) {
            EXPECT_FALSE(b->activeSelf()) << "the source never goes off";
        }
}

TEST_F(HouseTest, HouseWithoutMeshLogsAndStaysWhereItIs) {
    SceneObject& o = object("Shed", {5, 1, 5});
    auto& h = o.addComponent<Destrukce_domu>();
    steps(1);
    EXPECT_EQ(captured.count(LogLevel::Error, "Destrukce_domu on \"Shed\""), 1u);
    h.Damage(10);
    steps(3);
    // A shake may shift the shed by up to 0.2; the rest is margin.
    EXPECT_LT(glm::length(o.transform().position() - Vec3(5, 1, 5)), 0.21f);
}

TEST_F(HouseTest, MissingEffectsAreLoggedAndTheCollapseGoesOn) {
    // Removed before the house is built, so neither effect can be loaded and two errors are
    // expected.
    std::filesystem::remove_all(root / "resources");
    Destrukce_domu& h = house({0, 0, 0}, 1);
    const ObjectRef ref = &h.object();
    hit(h, 2);
    steps(200);
    EXPECT_FALSE(ref);
    EXPECT_EQ(settings->getInt("SkoreDomy"), 4);
    EXPECT_EQ(captured.count(LogLevel::Error, "no resource"), 2u);
}

}  // namespace
}  // namespace pavouk::destruction_test
