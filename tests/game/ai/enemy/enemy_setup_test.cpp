// The two set-up components: the patrol route handed to an enemy's first patrol state, and the
// level-wide rebuild of every machine's target list.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/ai_fixture.h"
#include "ai/enemy/cache_player_tags_on_creation.h"
#include "ai/enemy/set_patrol_points.h"
#include "ai/states/patrol_state.h"

namespace pavouk::ai_test {
namespace {

// Checks where an enemy's patrol route comes from and how target lists are refreshed. Each route
// test builds an enemy with its states, adds SetPatrolPoints, and only then activates it, because
// the route is settled by the time activation returns; the patrol state's group and points are
// read straight afterwards. The sources covered are the setter's own group, the group already on
// the state, the nearest tagged route in the scene, and a route made around the enemy. The last
// test adds a component to a level object and expects every machine's list to be rebuilt at once.
TEST(SetPatrolPoints, HandsTheGroupsChildrenToTheFirstPatrolStateOnly) {
    AiWorld w;
    SceneObject& route = w.world.createObject("Route");
    std::vector<ObjectRef> points;
    for (const char* name : {"A", "B", "C"}) {
        SceneObject& p = w.world.createObject(name, &route);
        points.emplace_back(&p);
    }
    AIBehaviors& fsm = w.enemy("Spider", Vec3(0));
    // The machine starts in the probe state, so the points are in place before patrolling has
    // begun.
    fsm.initialState = &w.state<ProbeState>(fsm, "Idle");
    PatrolState& first = w.state<PatrolState>(fsm, "Patrol");
    PatrolState& second = w.state<PatrolState>(fsm, "Patrol2");
    fsm.object().addComponent<SetPatrolPoints>().patrolPoints = &route;
    w.activate(fsm);
    EXPECT_EQ(first.patrolPointsGroup.get(), &route);
    EXPECT_EQ(first.patrolPoints, points);
    EXPECT_TRUE(second.patrolPoints.empty());
}

TEST(SetPatrolPoints, WithoutAGroupThePatrolStateKeepsItsOwnRoute) {
    AiWorld w;
    SceneObject& route = w.world.createObject("Route");
    w.world.createObject("A", &route);
    w.world.createObject("B", &route);
    AIBehaviors& fsm = w.enemy("Spider", Vec3(0));
    fsm.initialState = &w.state<ProbeState>(fsm, "Idle");
    PatrolState& patrol = w.state<PatrolState>(fsm, "Patrol");
    // The setter's own patrolPoints stays unset here, so this group must survive and its two
    // children become the points.
    patrol.patrolPointsGroup = &route;
    fsm.object().addComponent<SetPatrolPoints>();
    w.activate(fsm);
    EXPECT_EQ(patrol.patrolPoints.size(), 2u);
    EXPECT_EQ(w.capture.count(LogLevel::Warning, "SetPatrolPoints"), 0u);
}

TEST(SetPatrolPoints, ASpawnedSpiderWithoutARouteTakesTheNearestRouteOfTheScene) {
    AiWorld w;
    SceneObject* routes[2];
    for (int i = 0; i < 2; ++i) {
        routes[i] = &w.world.createObject(cat("Route ", i));
        routes[i]->setTag("PatrolRoute");
        for (int j = 0; j < 3; ++j)
            w.world.createObject(cat("P", j), routes[i]).transform().setPosition(Vec3(i * 30 + j * 2, 0, 0));
    }
    AIBehaviors& fsm = w.enemy("Spider", Vec3(28, 0, 5));  // nearest point: route 1's first
    fsm.initialState = &w.state<ProbeState>(fsm, "Idle");
    PatrolState& patrol = w.state<PatrolState>(fsm, "Patrol");
    fsm.object().addComponent<SetPatrolPoints>();
    w.activate(fsm);
    // Route 1 starts at x = 30, about 5.4 m from the spider; route 0 ends at x = 4, about 24.5 m
    // away.
    EXPECT_EQ(patrol.patrolPointsGroup.get(), routes[1]);
    EXPECT_EQ(patrol.patrolPoints.size(), 3u);
}

TEST(SetPatrolPoints, WithoutRoutesInTheSceneASpiderPatrolsASquareOnTheMeshAroundItsPlace) {
    AiWorld w(true);  // a 40 x 40 m floor: the corners beyond its edge are pulled onto it
    AIBehaviors& fsm = w.enemy("Spider", Vec3(16, 0, 0));
    fsm.initialState = &w.state<ProbeState>(fsm, "Idle");
    PatrolState& patrol = w.state<PatrolState>(fsm, "Patrol");
    auto& setter = fsm.object().addComponent<SetPatrolPoints>();
    setter.ownRouteRadius = 7;
    w.activate(fsm);
    SceneObject* route = patrol.patrolPointsGroup.get();
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->parent(), nullptr);  // stays where it was made while the spider walks
    // At least two points rather than exactly four, so the test does not insist that each corner
    // yields one.
    ASSERT_GE(patrol.patrolPoints.size(), 2u);
    for (const ObjectRef& p : patrol.patrolPoints) {
        const Vec3 at = p->transform().position();
        // The floor ends at x = 20. The corners at x = 23 lie 3 m beyond it, while z reaches only
        // 7 either way and needs no check.
        EXPECT_LE(std::abs(at.x), 20.01f);
        // On the mesh, within the route's radius of one of the square's corners.
        float nearestCorner = 1e9f;
        for (const Vec2 c : {Vec2(23, 7), Vec2(9, 7), Vec2(9, -7), Vec2(23, -7)})
            nearestCorner = std::min(nearestCorner, glm::length(Vec2(at.x, at.z) - c));
        EXPECT_LE(nearestCorner, 7.0f);
    }
    // Taken before the spider is destroyed, since this reference turns false once the route is
    // gone, whereas the raw pointer would dangle.
    const ObjectRef routeRef(route);
    w.world.destroy(fsm.object());
    w.step(2);
    EXPECT_FALSE(routeRef) << "the route goes with its spider";
}

TEST(CachePlayerTagsOnCreation, RebuildsEveryMachinesTargetsWhateverItsCachePoint) {
    AiWorld w;
    std::vector<AIBehaviors*> machines;
    for (CachePoint point : {CachePoint::OnCreation, CachePoint::StateChanged, CachePoint::EveryFrame}) {
        AIBehaviors& fsm = w.enemy("Spider", Vec3(0));
        fsm.objectFinder.cachePoint = point;
        w.activate(fsm);
        machines.push_back(&fsm);
    }
    // The player arrives after the enemies have cached their (empty) lists.
    SceneObject& player = w.player(Vec3(0, 0, 5));
    // No frame has passed since the player was created, so even the EveryFrame machine still holds
    // its empty list.
    for (AIBehaviors* fsm : machines) ASSERT_TRUE(fsm->objectFinder.GetTransforms().empty());
    // Adding the component is enough: the lists are compared below without a step in between.
    w.world.createObject("Level").addComponent<CachePlayerTagsOnCreation>();
    for (AIBehaviors* fsm : machines) {
        SCOPED_TRACE(static_cast<int>(fsm->objectFinder.cachePoint));
        EXPECT_EQ(fsm->objectFinder.GetTransforms(), std::vector<ObjectRef>{ObjectRef(&player)});
    }
}

}  // namespace
}  // namespace pavouk::ai_test
