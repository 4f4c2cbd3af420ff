// Ray casts, line casts, sphere overlaps, bounds and the layer collision matrix.

#include <cmath>
#include <limits>

#include "physics_fixture.h"

namespace pavouk::testing {
namespace {

// Differs from layer 0, where the other boxes stay, so a mask can tell them apart.
constexpr int kEnemy = 8;

// Three unit boxes in a row along +z from the origin: the trigger first, then near, then far. Each
// wrongly applied filter therefore changes which box a ray reports.
struct Queries : PhysicsTest {
    BoxCollider* near = nullptr;    // layer 0, face at z = 4.5
    BoxCollider* far = nullptr;     // enemy layer, face at z = 9.5
    BoxCollider* volume = nullptr;  // trigger, face at z = 1.5
    void SetUp() override {
        near = &box("near", {0, 0, 5}, Vec3(1));
        far = &box("far", {0, 0, 10}, Vec3(1));
        far->object().setLayer(kEnemy);
        volume = &box("volume", {0, 0, 2}, Vec3(1));
        volume->isTrigger = true;
    }
};

TEST_F(Queries, RayFindsTheClosestColliderOnTheMask) {
    const float inf = std::numeric_limits<float>::infinity();
    // Each row varies the mask, the length or the trigger setting. A length of 4.4 ends just short
    // of the near face at 4.5, and asking for triggers brings the volume at 1.5 in front of it.
    struct Case {
        const char* what;
        LayerMask mask;
        float maxDistance;
        QueryTriggers triggers;
        const char* expected;  // nullptr: no hit
        float distance;
    } cases[] = {
        {"all layers", LayerMask::all(), 100, QueryTriggers::Ignore, "near", 4.5f},
        {"enemy only", LayerMask::only(kEnemy), 100, QueryTriggers::Ignore, "far", 9.5f},
        {"enemy, unlimited", LayerMask::only(kEnemy), inf, QueryTriggers::Ignore, "far", 9.5f},
        {"empty mask", LayerMask{}, 100, QueryTriggers::Ignore, nullptr, 0},
        {"too short", LayerMask::all(), 4.4f, QueryTriggers::Ignore, nullptr, 0},
        {"triggers asked for", LayerMask::all(), 100, QueryTriggers::Collide, "volume", 1.5f},
        {"other layer only", LayerMask::only(3), 100, QueryTriggers::Collide, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        // The direction has length 2 on purpose: distances must still come out in world units, 4.5
        // and not 2.25 for the near box.
        const bool found = physics.raycast({0, 0, 0}, {0, 0, 2}, c.maxDistance, c.mask, hit, c.triggers);
        ASSERT_EQ(found, c.expected != nullptr);
        // The overload without a hit result must agree, here with a unit direction.
        EXPECT_EQ(physics.raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance, c.mask, c.triggers), found);
        if (!found) continue;
        EXPECT_EQ(hit.collider->object().name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
        // None of these boxes has a body, so hit.object() falls back to the collider's own object.
        EXPECT_EQ(hit.rigidbody, nullptr);
        EXPECT_EQ(&hit.object(), &hit.collider->object());
    }
}

// The boxes stand on the +z axis, where a valid ray would hit, so a false result comes from the
// bad input: a zero direction, a NaN in any argument, or a negative length.
TEST_F(Queries, BadRaysHitNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 0}, 100, LayerMask::all()));
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, nan, 1}, 100, LayerMask::all()));
    EXPECT_FALSE(physics.raycast({nan, 0, 0}, {0, 0, 1}, 100, LayerMask::all()));
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, nan, LayerMask::all()));
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, -5, LayerMask::all()));
}

TEST_F(Queries, RayStartingInsideAColliderSeesPastIt) {
    RaycastHit hit;
    // The origin is the centre of the near box. Its far side is not reported, so the first hit is
    // the next box.
    ASSERT_TRUE(physics.raycast({0, 0, 5}, {0, 0, 1}, 100, LayerMask::all(), hit));
    EXPECT_EQ(hit.collider, far);
}

TEST_F(Queries, LinecastStopsAtItsEnd) {
    RaycastHit hit;
    // Ends 0.5 before the near face. The line also crosses the trigger at z = 1.5 to 2.5, which is
    // ignored unless asked for.
    EXPECT_FALSE(physics.linecast({0, 0, 0}, {0, 0, 4}, LayerMask::all(), hit));
    ASSERT_TRUE(physics.linecast({0, 0, 0}, {0, 0, 6}, LayerMask::all(), hit));
    EXPECT_EQ(hit.collider, near);
    // Backwards from behind the far box: the far one is met first.
    ASSERT_TRUE(physics.linecast({0, 0, 20}, {0, 0, 0}, LayerMask::all(), hit));
    EXPECT_EQ(hit.collider, far);
    // The far box ends at z = 10.5, so coming from 20 the distance is 9.5 and the normal points
    // back along +z.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, 1, 1e-3f);
    // A line without length has no direction and hits nothing.
    EXPECT_FALSE(physics.linecast({0, 0, 0}, {0, 0, 0}, LayerMask::all()));
}

TEST_F(PhysicsTest, RayHitOnAChildColliderNamesTheParentBody) {
    // The body sits on the parent while both colliders sit on children. The torso is at x = 0 and
    // the leg at x = 2, so each ray below meets only one of them.
    SceneObject& spider = object("spider", {0, 0, 10});
    RigidBody& rb = spider.addComponent<RigidBody>();
    rb.useGravity = false;
    BoxCollider& torso = box("torso", {0, 0, 10}, Vec3(1), &spider);
    BoxCollider& leg = box("leg", {2, 0, 10}, Vec3(1), &spider);
    leg.object().setLayer(kEnemy);

    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({2, 0, 0}, {0, 0, 1}, 100, LayerMask::all(), hit));
    EXPECT_EQ(hit.collider, &leg);
    EXPECT_EQ(hit.rigidbody, &rb);
    // With a body, hit.object() is the body's object and not the child that was struck;
    // hit.collider still names the child.
    EXPECT_EQ(&hit.object(), &spider);
    EXPECT_EQ(leg.attachedRigidbody(), &rb);
    EXPECT_EQ(torso.attachedRigidbody(), &rb);

    // Each collider answers with its own object's layer, not the body's.
    EXPECT_TRUE(physics.raycast({2, 0, 0}, {0, 0, 1}, 100, LayerMask::only(kEnemy), hit));
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::only(kEnemy), hit));
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::only(0), hit));
    EXPECT_EQ(hit.collider, &torso);

    // Without its body the child is a static collider of its own.
    rb.setEnabled(false);
    ASSERT_TRUE(physics.raycast({2, 0, 0}, {0, 0, 1}, 100, LayerMask::all(), hit));
    EXPECT_EQ(hit.collider, &leg);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(&hit.object(), &leg.object());
}

TEST_F(PhysicsTest, MovedCollidersAreFoundWhereTheyAre) {
    BoxCollider& wall = box("wall", {0, 0, 5}, Vec3(1));
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::all()));
    wall.transform().setPosition({10, 0, 5});
    // Makes the new position visible to queries without a step. Further down a step does the same.
    physics.syncTransforms();
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::all()));
    wall.transform().setPosition({0, 0, 7});
    steps(1);
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::all(), hit));
    // The box is centred at z = 7, so its face is at 7 - 0.5 = 6.5. With a size of 3 it moves to 7
    // - 1.5 = 5.5.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    // Size changes rebuild the shape.
    wall.size = Vec3(3);
    steps(1);
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::all(), hit));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
}

TEST_F(PhysicsTest, OverlapSphereReportsEachTouchingColliderOnce) {
    // The probe is the unit sphere at the origin; everything in reach overlaps it by 0.05.
    box("touching", {1.95f, 0, 0}, Vec3(2));
    box("apart", {-2.02f, 0, 0}, Vec3(2));  // a 0.02 gap
    BoxCollider& zone = box("zone", {0, 1.95f, 0}, Vec3(2));
    zone.isTrigger = true;
    box("enemy", {0, 0, 1.45f}, Vec3(1)).object().setLayer(kEnemy);
    // A body of two colliders, both in reach: each counts.
    SceneObject& crate = object("crate", {0, -1.45f, 0});
    // The crate's own object carries no collider, so only "lid" and "base" can turn up in the
    // results.
    crate.addComponent<RigidBody>().useGravity = false;
    box("lid", {0.3f, -1.45f, 0}, Vec3(1), &crate);
    box("base", {-0.3f, -1.45f, 0}, Vec3(1), &crate);
    // A ground mesh with many of its triangles in reach: reported once.
    auto& ground = object("ground", {0, -0.95f, 0}).addComponent<MeshCollider>();
    // The cells are 0.5 wide and the sphere cuts the ground in a disc of radius 0.31 around a grid
    // vertex, which six triangles share.
    ground.setMesh(flatGrid(5, 20));

    // Sorts the names so that the comparisons do not depend on the order in which colliders are
    // found.
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found) out.push_back(c->object().name());
        std::sort(out.begin(), out.end());
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(names(physics.overlapSphere({0, 0, 0}, 1, LayerMask::all())),
              (V{"base", "enemy", "ground", "lid", "touching"}));
    EXPECT_EQ(names(physics.overlapSphere({0, 0, 0}, 1, LayerMask::all(), QueryTriggers::Collide)),
              (V{"base", "enemy", "ground", "lid", "touching", "zone"}));
    EXPECT_EQ(names(physics.overlapSphere({0, 0, 0}, 1, LayerMask::only(kEnemy))), (V{"enemy"}));
    EXPECT_TRUE(physics.overlapSphere({0, 0, 0}, 1, LayerMask{}).empty());
    // A negative radius finds nothing.
    EXPECT_TRUE(physics.overlapSphere({0, 0, 0}, -1, LayerMask::all()).empty());

    std::vector<Collider*> reused;
    physics.overlapSphere({0, 0, 0}, 1, LayerMask::all(), reused);
    // Nothing is near this point, so anything left in the vector would come from the first call.
    physics.overlapSphere({50, 50, 50}, 1, LayerMask::all(), reused);
    EXPECT_TRUE(reused.empty()) << "cleared before filling";
}

TEST_F(PhysicsTest, ClosestPointsInsideAndOutside) {
    BoxCollider& b = box("b", {10, 0, 0}, {2, 4, 2});
    // Rotated a quarter turn about y: bounds stay the same box, the shape turns.
    b.transform().setRotation(angleAxis(45, kUp));
    const Bounds bounds = b.bounds();
    // Turned by 45 degrees, the 2 by 2 footprint reaches half its diagonal along x and z, about
    // 1.41 instead of 1. The height is unaffected.
    const float reach = std::sqrt(2.0f);
    EXPECT_NEAR(bounds.max.x, 10 + reach, 1e-4f);
    EXPECT_NEAR(bounds.max.y, 2, 1e-4f);
    struct Case {
        Vec3 from, onBounds;
    } cases[] = {
        {{10, 1, 0}, {10, 1, 0}},                 // inside: itself
        {{0, 0, 0}, {10 - reach, 0, 0}},          // beside
        {{10, 9, 0}, {10, 2, 0}},                 // above
        {{20, -9, 20}, {10 + reach, -2, reach}},  // off a corner
    };
    for (const Case& c : cases) {
        // The answer is the point clamped to the bounds on each axis: (20, -9, 20) becomes about
        // (11.41, -2, 1.41), and a point inside stays as it is.
        const Vec3 p = b.closestPointOnBounds(c.from);
        EXPECT_NEAR(glm::length(p - c.onBounds), 0, 1e-4f) << c.from.x << " " << c.from.y << " " << c.from.z;
    }
    // The exact shape is nearer than its bounds' corner.
    EXPECT_NEAR(glm::length(b.closestPoint({0, 0, 0}) - Vec3(10 - reach, 0, 0)), 0, 1e-4f);
    // Seen from above the box is a diamond, and this point faces the middle of one side, about
    // 0.71 out on both axes. The bounds would give 1.41 on both.
    EXPECT_NEAR(glm::length(b.closestPoint({10 + 2, 0, 2}) - Vec3(10 + reach / 2, 0, reach / 2)), 0, 1e-4f);

    SphereCollider& s = sphere("s", {0, 5, 0}, 1);
    // Scaling by 2 makes the radius 2, so the lowest point is at 5 - 2 = 3, and (0, 4, 0) lies
    // inside and is returned unchanged.
    s.transform().setLocalScale(Vec3(2));
    EXPECT_NEAR(glm::length(s.closestPoint({0, 0, 0}) - Vec3(0, 3, 0)), 0, 1e-4f);
    EXPECT_EQ(s.closestPoint({0, 4, 0}), Vec3(0, 4, 0));
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhatBodiesLandOn) {
    constexpr int kDebris = 9, kFloor = 10;
    physics.setLayerCollision(kDebris, kFloor, false);
    // Asked in the reverse order of the call that set it: a pair of layers has one setting,
    // whichever is named first.
    EXPECT_FALSE(physics.layersCollide(kFloor, kDebris));
    EXPECT_TRUE(physics.layersCollide(kDebris, kDebris));
    box("floor", {0, -0.5f, 0}, {20, 1, 20}).object().setLayer(kFloor);
    SphereCollider& falling = sphere("debris", {0, 1, 0}, 0.5f);
    falling.object().setLayer(kDebris);
    body(falling);
    // Stays on layer 0 as the control: the same floor must stop this ball while the debris falls
    // through. It rests at its radius, 0.5.
    SphereCollider& resting = sphere("ball", {3, 1, 0}, 0.5f);
    body(resting);
    steps(90);
    EXPECT_LT(falling.transform().position().y, -1);
    EXPECT_NEAR(resting.transform().position().y, 0.5f, 0.05f);
    // Allowed again: the next one lands.
    physics.setLayerCollision(kDebris, kFloor, true);
    falling.transform().setPosition({0, 1, 0});
    // Without this the sphere would keep the speed of its long fall and strike the floor with it.
    falling.attachedRigidbody()->setVelocity(Vec3(0));
    steps(90);
    EXPECT_NEAR(falling.transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, DebugLinesOutlineCollidersByKind) {
    box("solid", {0, 0, 0}, Vec3(1));
    box("zone", {5, 0, 0}, Vec3(1)).isTrigger = true;
    const auto lists = physics.debugLines();
    std::size_t solid = 0, trigger = 0;
    for (const auto& l : lists) {
        for (const auto& [a, b] : l.lines) {
            // The solid box ends at x = 0.5 and the zone starts at 4.5, so x = 4 separates their
            // lines.
            const bool inZone = a.x > 4 && b.x > 4;
            (inZone ? trigger : solid) += 1;
            if (inZone) {
                // Every line of the zone must come from a list with the colour of the second one,
                // which is how triggers are told from solid colliders.
                EXPECT_EQ(l.colour, lists[1].colour);
            }
        }
    }
    // A box has 12 edges, so each outline is complete and no edge is drawn twice.
    EXPECT_EQ(solid, 12u);
    EXPECT_EQ(trigger, 12u);
}

}  // namespace
}  // namespace pavouk::testing
