// The two set-up components: the patrol route handed to an enemy's first patrol state, and the
// level-wide rebuild of every machine's target list.

#include <gtest/gtest.h>

#include <vector>

#include "ai/ai_fixture.h"
#include "ai/enemy/cache_player_tags_on_creation.h"
#include "ai/enemy/set_patrol_points.h"
#include "ai/states/patrol_state.h"

namespace pavouk::ai_test {
namespace {

TEST(SetPatrolPoints, HandsTheGroupsChildrenToTheFirstPatrolStateOnly) {
    AiWorld w;
    SceneObject& route = w.world.createObject("Route");
    std::vector<ObjectRef> points;
    for (const char* name : {"A", "B", "C"}) {
        SceneObject& p = w.world.createObject(name, &route);
        points.emplace_back(&p);
    }
    AIBehaviors& fsm = w.enemy("Spider", Vec3(0));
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
    patrol.patrolPointsGroup = &route;
    fsm.object().addComponent<SetPatrolPoints>();
    w.activate(fsm);
    EXPECT_EQ(patrol.patrolPoints.size(), 2u);
    EXPECT_EQ(w.capture.count(LogLevel::Warning, "SetPatrolPoints"), 0u);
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
    for (AIBehaviors* fsm : machines) ASSERT_TRUE(fsm->objectFinder.GetTransforms().empty());
    w.world.createObject("Level").addComponent<CachePlayerTagsOnCreation>();
    for (AIBehaviors* fsm : machines) {
        SCOPED_TRACE(static_cast<int>(fsm->objectFinder.cachePoint));
        EXPECT_EQ(fsm->objectFinder.GetTransforms(), std::vector<ObjectRef>{ObjectRef(&player)});
    }
}

}  // namespace
}  // namespace pavouk::ai_test
