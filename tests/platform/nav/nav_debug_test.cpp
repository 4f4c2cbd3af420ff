/*
 * Asks the navigation service for its debug lines one category at a time (mesh edges, link arcs,
 * agent paths), with no lift, so that the points can be compared directly with known places in the
 * small level.
 */
#include <gtest/gtest.h>

#include "nav_test_level.h"

namespace pavouk::nav_test {
namespace {

std::vector<DebugLine> only(const NavigationService& nav, bool mesh, bool links, bool paths) {
    NavDebugOptions o;
    o.mesh = mesh;
    o.links = links;
    o.paths = paths;
    o.lift = 0;
    return nav.debugLines(o);
}

// Only the two ends of each segment count, so a point beside the middle of a long line is not
// touched.
bool touches(const std::vector<DebugLine>& lines, const Vec3& p, float within) {
    for (const DebugLine& l : lines)
        if (glm::distance(l.from, p) < within || glm::distance(l.to, p) < within) return true;
    return false;
}

TEST(NavDebug, MeshLinksAndPathsAsLines) {
    NavWorld w;
    const auto mesh = only(*w.nav, true, false, false);
    ASSERT_FALSE(mesh.empty());
    for (const DebugLine& l : mesh) {
        // Every edge lies on one of the floors, never on the obstacle or in the air.
        EXPECT_NEAR(l.from.y, 0, 0.2f);
        EXPECT_NEAR(l.to.y, 0, 0.2f);
        EXPECT_FALSE(std::abs(l.from.x - kObstacle.x) < 1 && std::abs(l.from.z - kObstacle.z) < 1);
    }
    EXPECT_TRUE(touches(mesh, Vec3(-9.3f, 0, -9.3f), 0.3f)) << "the floor's outline is drawn";

    const auto links = only(*w.nav, false, true, false);
    ASSERT_EQ(links.size(), 2u) << "one arc of two segments";
    // With two segments, the end of the first is the middle of the arc, the place to look for its
    // height.
    EXPECT_GT(links[0].to.y, 0.5f) << "arcs rise above the ground";
    EXPECT_TRUE(touches(links, kLinkStart, 0.8f));
    EXPECT_TRUE(touches(links, kLinkEnd, 0.8f));

    EXPECT_TRUE(only(*w.nav, false, false, true).empty()) << "no agents, no paths";
    // The obstacle covers x 4 to 6 on the straight way from x = 2 to x = 8, so a path of one
    // segment would cut through it.
    NavMeshAgent& a = w.agent(Vec3(2, 0, 0));
    a.setDestination(Vec3(8, 0, 0));
    w.step(2);
    const auto paths = only(*w.nav, false, false, true);
    ASSERT_GE(paths.size(), 2u) << "around the obstacle takes a corner";
    EXPECT_LT(glm::distance(paths.front().from, a.nextPosition()), 0.05f);
    EXPECT_LT(flatDistance(paths.back().to, Vec3(8, 0, 0)), 0.05f);
    for (std::size_t i = 1; i < paths.size(); ++i) EXPECT_EQ(paths[i].from, paths[i - 1].to) << "one chain";
}

}  // namespace
}  // namespace pavouk::nav_test
