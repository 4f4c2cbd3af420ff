/*
 * Tests the service's point queries: the nearest point on the mesh, limited by a radius and an
 * area mask, and random points around a centre. A query answers with a bool and writes its point
 * through an out parameter, so both are checked. Each test builds its own world, and no mesh or
 * random state carries over to the next.
 */
#include <gtest/gtest.h>

#include "nav_test_level.h"

namespace pavouk::nav_test {
namespace {

TEST(NavQuery, NearestPointOnlyWithinTheRadius) {
    NavWorld w;
    struct Case {
        const char* name;
        Vec3 point;
        float radius;
        bool found;
        Vec3 expected;
    };
    // The radius is measured in space, not on the ground: a point 1.5 m above the floor is found
    // with radius 2 but not with 1. Beside the floor the mesh ends near x = -9.5, so x = -11 is
    // also about 1.5 m away.
    const Case cases[] = {
        {"on the floor", Vec3(-3, 0, 4), 0.1f, true, Vec3(-3, 0, 4)},
        {"above the floor", Vec3(-3, 1.5f, 4), 2, true, Vec3(-3, 0, 4)},
        {"above, radius too small", Vec3(-3, 1.5f, 4), 1, false, {}},
        {"beside the floor", Vec3(-11, 0, 2), 2, true, Vec3(-9.5f, 0, 2)},
        {"beside, radius too small", Vec3(-11, 0, 2), 1, false, {}},
        // Under the point the floor is eroded away (a radius from the obstacle): the nearest point
        // is the mesh's edge beside it.
        {"on the obstacle's edge", Vec3(3.9f, 2, 0), 3, true, Vec3(3.5f, 0, 0)},
        {"far from everything", Vec3(0, 40, 0), 5, false, {}},
        {"zero radius off the mesh", Vec3(0, 0.3f, 0), 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 out(123);
        EXPECT_EQ(w.nav->findNearestPoint(c.point, c.radius, out), c.found);
        if (!c.found) {
            EXPECT_EQ(out, Vec3(123)) << "untouched";
            continue;
        }
        // The radius is a hard limit with slack for rounding only, while the place of the mesh's
        // edge is approximate.
        EXPECT_LE(glm::distance(out, c.point), c.radius + 1e-4f);
        EXPECT_NEAR(out.x, c.expected.x, 0.3f);
        EXPECT_NEAR(out.y, c.expected.y, 0.15f);
        EXPECT_NEAR(out.z, c.expected.z, 0.3f);
    }
}

TEST(NavQuery, AreaMaskLimitsNearestPoint) {
    NavGeometry g;
    g.addBox(Mat4(1), Vec3(0, -0.1f, 0), Vec3(10, 0.2f, 10), {.area = 2});
    NavWorld w(g);
    Vec3 out(0);
    // The mask has one bit for each area number: area 2 is bit 2, so a mask with only bit 0
    // excludes the sole box.
    EXPECT_TRUE(w.nav->findNearestPoint(Vec3(0), 1, out, 1 << 2));
    EXPECT_FALSE(w.nav->findNearestPoint(Vec3(0), 1, out, 1 << 0));
}

TEST(NavQuery, RandomPointLiesWithinTheRadiusAndOnReachableGround) {
    NavWorld w;
    struct Case {
        Vec3 centre;
        float radius;
    };
    // Small circles inside big polygons are where the library's own pick falls outside.
    for (const Case c : {Case{Vec3(-6, 0, -6), 0.3f}, Case{Vec3(-6, 0, -6), 1}, Case{Vec3(4, 0, 3), 3},
                         Case{Vec3(9, 0, 0), 8}, Case{Vec3(9, 0, 0), 25}}) {
        SCOPED_TRACE(c.radius);
        float farthest = 0;
        for (int i = 0; i < 200; ++i) {
            Vec3 p(0);
            ASSERT_TRUE(w.nav->randomPointAround(c.centre, c.radius, p));
            const float d = flatDistance(p, c.centre);
            ASSERT_LE(d, c.radius + 1e-4f);
            farthest = std::max(farthest, d);
            Vec3 onMesh(0);
            ASSERT_TRUE(w.nav->findNearestPoint(p, 0.05f, onMesh)) << "on the mesh";
            // Only the circle of radius 25 around x = 9 gets this far: it ends at x = 34, and the
            // far isle covers 27 to 33.
            ASSERT_LT(p.x, 26.0f) << "never on the island nothing leads to";
        }
        EXPECT_GT(farthest, c.radius * 0.5f) << "spread over the circle, not stuck at the centre";
    }
}

TEST(NavQuery, RandomPointsRepeatWithTheWorldsSeed) {
    // Each call makes a fresh world with the same seed, so the sequence starts over. Comparing the
    // first two points afterwards rules out a constant answer.
    const auto draw = [] {
        NavWorld w;
        std::vector<Vec3> points;
        for (int i = 0; i < 20; ++i) {
            Vec3 p(0);
            w.nav->randomPointAround(Vec3(0, 0, -3), 4, p);
            points.push_back(p);
        }
        return points;
    };
    const auto a = draw();
    EXPECT_EQ(a, draw());
    EXPECT_NE(a[0], a[1]);
}

TEST(NavQuery, RandomPointNeedsMeshNearTheCentre) {
    NavWorld w;
    Vec3 p(0);
    EXPECT_FALSE(w.nav->randomPointAround(Vec3(0, 0, 60), 5, p));
    EXPECT_FALSE(w.nav->randomPointAround(Vec3(0, 0, 0), -1, p));
}

TEST(NavQuery, NoMeshAnswersNothing) {
    // Built by hand, because NavWorld would install a mesh in its constructor.
    Log log;
    World world(log);
    auto& nav = world.addService(std::make_unique<NavigationService>(world));
    Vec3 p(0);
    EXPECT_FALSE(nav.findNearestPoint(Vec3(0), 10, p));
    EXPECT_FALSE(nav.randomPointAround(Vec3(0), 10, p));
    EXPECT_TRUE(nav.debugLines().empty());
    world.step(1.0f / 60);  // a frame without a mesh is fine too
}

}  // namespace
}  // namespace pavouk::nav_test
