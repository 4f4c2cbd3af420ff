/*
 * Builds navigation meshes from small made-up geometry and checks what comes out: where the ground
 * is walkable, which inputs are refused and with what message, and how links and tiles are
 * counted. A refused build returns null and gives its reason in the log, so those tests capture
 * the log as well. Where the shape of the mesh matters, it is handed to a NavWorld and judged by
 * nearest-point queries or by an agent walking on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "nav_test_level.h"

namespace pavouk::nav_test {
namespace {

TEST(NavBuild, SmallLevelIsWalkableAroundTheObstacle) {
    NavWorld w;
    const NavMesh* mesh = w.nav->navMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_GT(mesh->polygonCount(), 0);
    EXPECT_EQ(mesh->linkCount(), 1);
    EXPECT_FALSE(mesh->fromCache());

    Vec3 p(0);
    ASSERT_TRUE(w.nav->findNearestPoint(Vec3(-5, 0.5f, -5), 1, p));
    EXPECT_NEAR(p.y, 0, 0.15f);
    EXPECT_NEAR(flatDistance(p, Vec3(-5, 0, -5)), 0, 0.01f);

    // The obstacle's top is not ground, and its footprint plus the agent radius is kept clear.
    EXPECT_FALSE(w.nav->findNearestPoint(kObstacle + Vec3(0, 1.1f, 0), 0.5f, p));
    ASSERT_TRUE(w.nav->findNearestPoint(Vec3(kObstacle.x, 0, kObstacle.z), 3, p));
    // The nearest point must lie outside the obstacle's square grown by the agent radius. The
    // obstacle reaches 1 m from its centre and the radius is 0.5 m; with 0.26 m of slack, the
    // larger of the two offsets must be at least 1.24 m.
    EXPECT_GE(std::max(std::abs(p.x - kObstacle.x), std::abs(p.z - kObstacle.z)), 1.0f + 0.5f - 0.26f);

    // Each floor is eroded by the agent radius: a point on the very edge maps half a metre inward.
    ASSERT_TRUE(w.nav->findNearestPoint(Vec3(-10, 0, 0), 1, p));
    EXPECT_NEAR(p.x, -9.5f, 0.26f);
}

TEST(NavBuild, RampsWalkableUpToTheSlopeLimit) {
    struct Case {
        float degrees;
        bool walkable;
    };
    // The angles lie on both sides of the default slope limit, which these cases place between 40
    // and 55 degrees.
    for (const Case c : {Case{20, true}, Case{40, true}, Case{55, false}, Case{70, false}}) {
        SCOPED_TRACE(c.degrees);
        NavGeometry g;
        // A 6 × 6 m plate tilted about z; nothing else in the level.
        const Mat4 tilt = glm::mat4_cast(angleAxis(c.degrees, kForward));
        g.addBox(tilt, Vec3(0), Vec3(6, 0.2f, 6), {});
        Log log;
        LogCapture capture(log);
        const auto mesh = buildNavMesh(g, NavBuildSettings{}, log);
        EXPECT_EQ(mesh != nullptr, c.walkable);
        if (!c.walkable) {
            EXPECT_TRUE(capture.contains("nothing is walkable"));
        }
    }
}

TEST(NavBuild, InputWithNothingWalkableGivesNoMeshAndSaysWhy) {
    struct Case {
        const char* name;
        std::function<void(NavGeometry&)> fill;
        const char* message;
    };
    const Mat4 id(1);
    // The two oversized levels fail in different ways: 50000 × 10 m is extremely long but covers
    // only half the area of 1000 × 1000 m, whose sides are far shorter.
    const Case cases[] = {
        {"empty", [](NavGeometry&) {}, "no navigation geometry"},
        {"only an obstacle",
         [&](NavGeometry& g) { g.addBox(id, Vec3(0), Vec3(10, 1, 10), {.walkable = false}); },
         "nothing is walkable"},
        {"ceiling too low",
         [&](NavGeometry& g) {
             g.addBox(id, Vec3(0, -0.1f, 0), Vec3(10, 0.2f, 10), {});
             // The floor's top is at 0 and this slab's underside at 1.4 m, too low for the agent
             // to stand. It overhangs the floor on all sides, so no strip stays open, and it is
             // not walkable, so its own top does not count as ground.
             g.addBox(id, Vec3(0, 1.5f, 0), Vec3(12, 0.2f, 12), {.walkable = false});
         },
         "nothing is walkable"},
        {"coordinates not finite",
         [](NavGeometry& g) {
             const float inf = std::numeric_limits<float>::infinity();
             // A single infinite coordinate is enough to refuse the whole input.
             g.addTriangle(Vec3(0), Vec3(0, 0, 1), Vec3(inf, 0, 0), {});
         },
         "not finite"},
        {"level far too large", [&](NavGeometry& g) { g.addBox(id, Vec3(0), Vec3(50000, 0.2f, 10), {}); },
         "too large"},
        {"level too large in area",
         [&](NavGeometry& g) { g.addBox(id, Vec3(0), Vec3(1000, 0.2f, 1000), {}); }, "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavGeometry g;
        c.fill(g);
        Log log;
        LogCapture capture(log);
        NavBuildOptions options;
        options.label = "Hra 3";
        EXPECT_EQ(buildNavMesh(g, NavBuildSettings{}, log, options), nullptr);
        EXPECT_TRUE(capture.contains(c.message)) << "log lacks: " << c.message;
        EXPECT_TRUE(capture.contains("NAV: Hra 3: ")) << "the line names what was built";
    }
}

TEST(NavBuild, LevelSpanningManyTilesIsOneConnectedMesh) {
    NavGeometry g;
    g.addBox(Mat4(1), Vec3(0, -0.1f, 0), Vec3(120, 0.2f, 90), {});
    NavWorld w(g);
    ASSERT_NE(w.nav->navMesh(), nullptr);
    EXPECT_GT(w.nav->navMesh()->tileCount(), 20);
    // A higher speed and acceleration than the defaults, set before the agent starts.
    NavMeshAgent& a = w.agent(Vec3(-55, 0, -40), [](NavMeshAgent& a) {
        a.speed = 20;
        a.acceleration = 50;
    });
    ASSERT_TRUE(a.setDestination(Vec3(55, 0, 40)));
    ASSERT_TRUE(w.stepUntil([&] { return !a.pathPending(); }, 2));
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
    // The plate is empty, so the path should be the straight diagonal over 110 and 80 m, about 136
    // m. A path bent or broken at tile borders would miss this or not be Complete.
    EXPECT_NEAR(a.remainingDistance(), glm::length(Vec2(110, 80)), 1.0f);
}

TEST(NavBuild, WideLinkBecomesSideBySideLanes) {
    struct Case {
        float width;
        int lanes;
    };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{3, 3}}) {
        SCOPED_TRACE(c.width);
        // Leaves out the level's own link, so the count below is that of the added link's lanes
        // alone.
        NavGeometry g = smallLevel(false);
        g.addLink({.start = kLinkStart, .end = kLinkEnd, .width = c.width});
        Log log;
        const auto mesh = buildNavMesh(g, NavBuildSettings{}, log);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->linkCount(), c.lanes);
    }
}

TEST(NavBuild, PartitionsAllGiveAUsableMesh) {
    for (const NavPartition p : {NavPartition::Watershed, NavPartition::Monotone, NavPartition::Layers}) {
        SCOPED_TRACE(static_cast<int>(p));
        NavBuildSettings s;
        s.partition = p;
        Log log;
        auto mesh = buildNavMesh(smallLevel(), s, log);
        ASSERT_NE(mesh, nullptr);
        NavWorld w;
        // NavWorld starts with a mesh of its own, so the one under test has to replace it before
        // the agent is added. The service takes over ownership.
        w.nav->setNavMesh(std::move(mesh));
        NavMeshAgent& a = w.agent(Vec3(0, 0, 0));
        ASSERT_TRUE(a.setDestination(Vec3(8, 0, 0)));
        EXPECT_TRUE(
            w.stepUntil([&] { return flatDistance(a.transform().position(), Vec3(8, 0, 0)) < 0.2f; }, 10));
    }
}

}  // namespace
}  // namespace pavouk::nav_test
