/*
 * Exercises a navigation agent from its first placement to its removal: asking for a path,
 * walking, stopping, warping, losing and regaining its mesh. Each test or case gets a fresh
 * NavWorld, adds agents, sets destinations and steps the world frame by frame, then compares the
 * agent's state with its object's transform. An accepted destination is taken up only at a later
 * step, so checks of path status or remaining distance first step until pathPending turns false.
 * The simulated position (nextPosition) and the object's transform are separate values, and
 * several tests pin down when the two must agree.
 */
#include <gtest/gtest.h>

#include "nav_test_level.h"

namespace pavouk::nav_test {
namespace {

// Looks at x and z only, so height plays no part. The obstacle counts as a square reaching 1 m to
// each side of its centre, grown by margin: with 0.3, a point 1.2 m off on both axes is inside,
// one 1.4 m off on either axis is outside.
bool insideObstacle(const Vec3& p, float margin) {
    return std::abs(p.x - kObstacle.x) < 1 + margin && std::abs(p.z - kObstacle.z) < 1 + margin;
}

TEST(NavAgent, WalksAroundTheObstacleToAReachablePoint) {
    NavWorld w;
    NavMeshAgent& a = w.agent(Vec3(1, 0, 0.2f));
    ASSERT_TRUE(a.isOnNavMesh());
    const Vec3 goal(9, 0, 0);
    ASSERT_TRUE(a.setDestination(goal));
    EXPECT_TRUE(a.pathPending()) << "the crowd takes the request up at the next step";
    bool sawSpeed = false;
    // The condition runs while the world is stepped, so the obstacle check covers the walk and not
    // just its end. Arrival needs both closeness and a velocity of exactly zero, so an agent still
    // gliding past the goal does not count.
    const bool arrived = w.stepUntil(
        [&] {
            const Vec3 p = a.transform().position();
            EXPECT_FALSE(insideObstacle(p, 0.3f)) << "at " << p.x << ", " << p.z;
            // Latches once the agent exceeds half its top speed, which tells a real walk from a
            // jump or a crawl to the goal.
            sawSpeed = sawSpeed || glm::length(a.velocity()) > 0.5f * a.speed;
            return flatDistance(p, goal) < 0.1f && glm::length(a.velocity()) == 0;
        },
        10);
    ASSERT_TRUE(arrived);
    EXPECT_TRUE(sawSpeed);
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
    EXPECT_FALSE(a.pathPending());
    EXPECT_LT(a.remainingDistance(), 0.1f);
    EXPECT_NEAR(a.transform().position().y, 0, 0.15f);
    // Compared exactly: the object must stand on the simulated position itself, not merely near
    // it.
    EXPECT_EQ(a.transform().position(), a.nextPosition());
}

TEST(NavAgent, UnreachableDestinationGivesAPartialPathToTheNearestPoint) {
    NavWorld w;
    NavMeshAgent& a = w.agent(Vec3(0, 0, 0));
    // The island is accepted as a destination although no path leads there; that the path is only
    // partial shows after the search, hence the wait on the next line.
    ASSERT_TRUE(a.setDestination(kFarIsle));
    ASSERT_TRUE(w.stepUntil([&] { return !a.pathPending(); }, 2));
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Partial);
    EXPECT_TRUE(a.hasPath());
    // It heads for the edge of its own floor nearest the island and stops there.
    ASSERT_TRUE(
        w.stepUntil([&] { return glm::length(a.velocity()) == 0 && a.transform().position().x > 8; }, 10));
    // The walkable area ends an agent radius (0.5 m) short of the floor's edge, so an edge at 10
    // stops the agent near 9.5.
    EXPECT_NEAR(a.transform().position().x, 9.5f, 0.3f);
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Partial);
}

TEST(NavAgent, DestinationFarFromTheMeshIsInvalid) {
    NavWorld w;
    NavMeshAgent& a = w.agent(Vec3(0, 0, -3));
    const Vec3 start = a.transform().position();
    // Unlike an unreachable island, a point with no mesh near it is refused at once, and the
    // status turns Invalid without a step.
    EXPECT_FALSE(a.setDestination(Vec3(0, 0, 80)));
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Invalid);
    w.step(30);
    // Exact comparison, so a refused destination may not cause even a slight drift during the 30
    // steps.
    EXPECT_EQ(a.transform().position(), start);
    EXPECT_FALSE(a.hasPath());
    // A good destination afterwards works again.
    EXPECT_TRUE(a.setDestination(Vec3(0, 0, 3)));
    EXPECT_TRUE(w.stepUntil([&] { return flatDistance(a.transform().position(), Vec3(0, 0, 3)) < 0.1f; }, 5));
}

TEST(NavAgent, StopsAtTheStoppingDistanceMeasuredAlongThePath) {
    struct Case {
        float stoppingDistance;
    };
    for (const Case c : {Case{0}, Case{1.5f}, Case{4}}) {
        SCOPED_TRACE(c.stoppingDistance);
        NavWorld w;
        NavMeshAgent& a =
            w.agent(Vec3(-8, 0, -5), [&](NavMeshAgent& a) { a.stoppingDistance = c.stoppingDistance; });
        const Vec3 goal(8, 0, -5);
        ASSERT_TRUE(a.setDestination(goal));
        ASSERT_TRUE(w.stepUntil([&] { return !a.pathPending(); }, 1));
        // Start and goal share z = -5 and the way between them is clear, so the path is the
        // straight line from -8 to 8, 16 m.
        EXPECT_NEAR(a.remainingDistance(), 16, 0.2f);
        ASSERT_TRUE(w.stepUntil([&] { return glm::length(a.velocity()) == 0; }, 10));
        w.step(60);  // and it stays
        EXPECT_EQ(glm::length(a.velocity()), 0);
        const float left = flatDistance(a.transform().position(), goal);
        // Together with the next check this brackets the resting place: for a stopping distance of
        // 4 the agent must have between 3.75 and 4.001 m left. For 0 the upper bound becomes
        // 0.051, since an agent does not settle on the exact point.
        EXPECT_LE(a.remainingDistance(), std::max(c.stoppingDistance, 0.05f) + 1e-3f);
        EXPECT_GT(a.remainingDistance(), c.stoppingDistance - 0.25f) << "no overshoot";
        EXPECT_NEAR(a.remainingDistance(), left, 0.05f);
        // Arriving does not drop the path; resetPath does that.
        EXPECT_TRUE(a.hasPath());
    }
}

TEST(NavAgent, RemainingDistanceFollowsThePathNotTheStraightLine) {
    NavWorld w;
    NavMeshAgent& a = w.agent(Vec3(2, 0, 0));
    ASSERT_TRUE(a.setDestination(Vec3(8, 0, 0)));  // straight through the obstacle: 6 m
    ASSERT_TRUE(w.stepUntil([&] { return !a.pathPending(); }, 1));
    // Round the obstacle's corner with the agent's clearance: 2 × √(3² + 1.5²) ≈ 6.7 m.
    EXPECT_GT(a.remainingDistance(), 6.5f);
    // The lower bound rules out the 6 m straight line, the upper one a needlessly wide detour.
    EXPECT_LT(a.remainingDistance(), 7.5f);
}

TEST(NavAgent, SettingTheSameOrANearbyDestinationEveryFrameDoesNotReplan) {
    struct Case {
        const char* name;
        std::function<Vec3(int frame)> target;  // at 60 frames a second, for 5 s
        // Inclusive bounds on pathRequestCount after all 300 frames.
        int minRequests, maxRequests;
    };
    // The jitter term (f * 7) % 3 - 1 runs through -1, 0, 1, so x takes the values 6.95, 7 and
    // 7.05. The walking target covers about 5 m, from -4 to 0.98, which at one search per metre
    // gives about five requests. The teleporting one jumps once, at frame 150, hence exactly two.
    const Case cases[] = {
        {"same point", [](int) { return Vec3(7, 0, -7); }, 1, 1},
        {"jitter of a few centimetres", [](int f) { return Vec3(7 + 0.05f * ((f * 7) % 3 - 1), 0, -7); }, 1,
         1},
        // 1 m/s for 5 s: slid every frame, searched again about once per metre of travel.
        {"walking target", [](int f) { return Vec3(-4 + f / 60.0f, 0, -7); }, 3, 7},
        {"teleporting target", [](int f) { return f < 150 ? Vec3(-7, 0, -7) : Vec3(-7, 0, 7); }, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavWorld w;
        NavMeshAgent& a = w.agent(Vec3(-8, 0, 0));
        for (int f = 0; f < 300; ++f) {
            // Set before the step, so each step sees that frame's target.
            a.setDestination(c.target(f));
            w.step();
        }
        EXPECT_GE(a.pathRequestCount(), c.minRequests);
        EXPECT_LE(a.pathRequestCount(), c.maxRequests);
        // However it was planned, the agent gets to where the target ended.
        EXPECT_TRUE(
            w.stepUntil([&] { return flatDistance(a.transform().position(), c.target(299)) < 0.15f; }, 6));
    }
}

TEST(NavAgent, OffTheMeshItSaysSoAndWaitsForAWarp) {
    NavWorld w;
    NavMeshAgent& a = w.agent(Vec3(0, 0, 50), {}, "Lost spider");
    EXPECT_FALSE(a.isOnNavMesh());
    // The warning is already there before any step: it is logged when the agent is placed, and it
    // carries the object's name.
    EXPECT_EQ(w.capture.count(LogLevel::Warning, "'Lost spider'"), 1u);
    EXPECT_TRUE(w.capture.contains("not on the navigation mesh"));
    // Returns false, yet the point is remembered: the last check of this test relies on it, as no
    // other destination is set after the warp.
    EXPECT_FALSE(a.setDestination(Vec3(0)));
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Invalid);
    w.step(10);
    EXPECT_EQ(w.capture.count(LogLevel::Warning, "'Lost spider'"), 1u) << "said once, not every frame";
    EXPECT_EQ(a.transform().position(), Vec3(0, 0, 50));

    EXPECT_FALSE(a.warp(Vec3(40, 0, 40)));
    EXPECT_TRUE(w.capture.contains("cannot be warped"));
    // The height of 0.3 is not kept; the agent lands on the mesh, close to y = 0.
    ASSERT_TRUE(a.warp(Vec3(-2, 0.3f, 2)));
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_NEAR(glm::distance(a.transform().position(), Vec3(-2, 0, 2)), 0, 0.15f);
    // The destination set while it was lost is planned from where it landed.
    EXPECT_TRUE(w.stepUntil([&] { return flatDistance(a.transform().position(), Vec3(0)) < 0.1f; }, 5));
}

TEST(NavAgent, ObjectMovedByAScriptTakesTheAgentAlong) {
    NavWorld w;
    NavMeshAgent& a = w.agent(Vec3(-6, 0, -6));
    a.setDestination(Vec3(-6, 0, 6));
    w.step(30);
    a.transform().setPosition(Vec3(6, 0, -6));  // as a spawner placing it
    // One step is enough for the agent to take over the object's new position. The simulation must
    // follow the object here, not pull it back to where it was walking.
    w.step();
    EXPECT_LT(flatDistance(a.nextPosition(), Vec3(6, 0, -6)), 0.2f);
    // The destination outlives the move, and the agent walks to it from the new place without
    // being told again.
    EXPECT_TRUE(
        w.stepUntil([&] { return flatDistance(a.transform().position(), Vec3(-6, 0, 6)) < 0.1f; }, 8));
}

TEST(NavAgent, RotationFollowsTheMotionOnlyWhenAsked) {
    struct Case {
        bool updateRotation;
        float angularSpeed;
        bool turns;
    };
    // The last case leaves updateRotation on but allows no turning speed, which must keep the
    // rotation just as switching it off does.
    for (const Case c : {Case{true, 720, true}, Case{false, 720, false}, Case{true, 0, false}}) {
        SCOPED_TRACE(::testing::Message() << c.updateRotation << " " << c.angularSpeed);
        NavWorld w;
        NavMeshAgent& a = w.agent(Vec3(-6, 0, -6), [&](NavMeshAgent& a) {
            a.updateRotation = c.updateRotation;
            a.angularSpeed = c.angularSpeed;
        });
        const Quat before = a.transform().rotation();  // facing +z
        a.setDestination(Vec3(6, 0, -6));              // walking along +x
        // A quarter turn at 720 degrees a second takes an eighth of a second, so 60 frames leave
        // ample time for it.
        w.step(60);
        EXPECT_GT(glm::distance(a.transform().position(), Vec3(-6, 0, -6)), 1) << "it moves in every case";
        if (c.turns) {
            // A dot product above 0.95 means facing within about 18 degrees of +x.
            EXPECT_GT(glm::dot(a.transform().forward(), kRight), 0.95f);
        } else {
            EXPECT_EQ(a.transform().rotation(), before);
        }
    }
}

TEST(NavAgent, StoppedKeepsThePathAndResumes) {
    NavWorld w;
    NavMeshAgent& a = w.agent(Vec3(-8, 0, -5));
    const Vec3 goal(8, 0, -5);
    a.setDestination(goal);
    w.step(60);
    a.isStopped = true;
    // A stopped agent may brake over some frames, so the resting place is read only once it is
    // still.
    ASSERT_TRUE(w.stepUntil([&] { return glm::length(a.velocity()) < 1e-3f; }, 2));
    const Vec3 held = a.transform().position();
    w.step(60);
    EXPECT_LT(glm::distance(a.transform().position(), held), 0.01f);
    EXPECT_TRUE(a.hasPath());
    a.isStopped = false;
    EXPECT_TRUE(w.stepUntil([&] { return flatDistance(a.transform().position(), goal) < 0.1f; }, 8));
    // Still the one request from the start: resuming walks on along the kept path instead of
    // searching again.
    EXPECT_EQ(a.pathRequestCount(), 1);
}

TEST(NavAgent, ResetPathDropsTheDestination) {
    NavWorld w;
    NavMeshAgent& a = w.agent(Vec3(-8, 0, -5));
    a.setDestination(Vec3(8, 0, -5));
    w.step(60);
    a.resetPath();
    EXPECT_FALSE(a.hasPath());
    // Path and remaining distance are gone at once, before any step, while the agent may still
    // need some frames to come to rest.
    EXPECT_EQ(a.remainingDistance(), 0);
    ASSERT_TRUE(w.stepUntil([&] { return glm::length(a.velocity()) < 1e-3f; }, 2));
    const Vec3 held = a.transform().position();
    w.step(60);
    EXPECT_LT(glm::distance(a.transform().position(), held), 0.01f);
}

TEST(NavAgent, NothingMovesWhileTimeStandsStill) {
    NavWorld w;
    NavMeshAgent& a = w.agent(Vec3(-8, 0, -5));
    a.setDestination(Vec3(8, 0, -5));
    w.step(30);
    w.world.time().timeScale = 0;
    // Read straight after the time scale is set, with no step between: frozen time allows no
    // braking distance, unlike isStopped.
    const Vec3 held = a.transform().position();
    w.step(60);
    EXPECT_EQ(a.transform().position(), held);
    w.world.time().timeScale = 1;
    w.step(10);
    EXPECT_NE(a.transform().position(), held);
}

TEST(NavAgent, WithoutUpdatePositionOnlyTheSimulationMoves) {
    NavWorld w;
    NavMeshAgent& a = w.agent(Vec3(-8, 0, -5), [](NavMeshAgent& a) { a.updatePosition = false; });
    a.setDestination(Vec3(8, 0, -5));
    w.step(120);
    EXPECT_EQ(a.transform().position(), Vec3(-8, 0, -5));
    // After 120 frames the simulated agent is more than 3 m along while its object has not moved
    // at all.
    EXPECT_GT(flatDistance(a.nextPosition(), Vec3(-8, 0, -5)), 3);
    // Switched back on, the object joins the simulation.
    a.updatePosition = true;
    w.step();
    EXPECT_LT(glm::distance(a.transform().position(), a.nextPosition()), 1e-4f);
}

TEST(NavAgent, CrowdGrowsPastItsFirstCapacity) {
    NavServiceSettings settings;
    // Fewer than the 20 agents below, so the crowd has to grow while agents with destinations are
    // already in it. They must all keep their place and their goal.
    settings.initialCapacity = 8;
    NavWorld w(smallLevel(), settings);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 20; ++i) {
        // Lays out four rows of five, 2.5 m apart; the integer division picks the row. Agent 7 is
        // in column 2, row 1, and starts at (-3, 0, -6.5).
        const Vec3 start(-8 + static_cast<float>(i % 5) * 2.5f, 0, -9 + static_cast<float>(i / 5) * 2.5f);
        NavMeshAgent& a = w.agent(start);
        a.setDestination(start + Vec3(0, 0, 10));
        agents.push_back(&a);
    }
    EXPECT_EQ(w.nav->agentCount(), 20);
    for (NavMeshAgent* a : agents) EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(w.stepUntil(
        [&] {
            for (NavMeshAgent* a : agents)
                if (flatDistance(a->transform().position(), a->destination()) > 0.3f) return false;
            return true;
        },
        15));
}

TEST(NavAgent, DisabledAndDestroyedAgentsLeaveTheCrowd) {
    NavWorld w;
    NavMeshAgent& a = w.agent(Vec3(-5, 0, -5));
    NavMeshAgent& b = w.agent(Vec3(5, 0, -5));
    EXPECT_EQ(w.nav->agentCount(), 2);
    a.setEnabled(false);
    // Disabling takes the agent out at once, without a step.
    EXPECT_EQ(w.nav->agentCount(), 1);
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.setDestination(Vec3(0)));
    // The reference b is not used after this line, since its object is being destroyed. The count
    // is read after a step.
    w.world.destroy(b.object());
    w.step();
    EXPECT_EQ(w.nav->agentCount(), 0);
    a.setEnabled(true);
    EXPECT_TRUE(a.isOnNavMesh());
}

TEST(NavAgent, NewMeshPlacesAgentsAgainAndNoMeshStopsThem) {
    NavWorld w;
    NavMeshAgent& a = w.agent(Vec3(-5, 0, -5));
    a.setDestination(Vec3(5, 0, -5));
    w.step(20);
    // Taking the mesh away acts immediately: the agent is off the mesh with zero velocity before
    // the next step.
    w.nav->setNavMesh(nullptr);
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_EQ(a.velocity(), Vec3(0));
    const Vec3 held = a.transform().position();
    w.step(20);
    EXPECT_EQ(a.transform().position(), held);

    Log log;
    // No destination is set after this, so the walk checked below shows that the one from before
    // the mesh was removed is still followed.
    w.nav->setNavMesh(buildNavMesh(smallLevel(), NavBuildSettings{}, log));
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_TRUE(
        w.stepUntil([&] { return flatDistance(a.transform().position(), Vec3(5, 0, -5)) < 0.1f; }, 8));
}

}  // namespace
}  // namespace pavouk::nav_test
