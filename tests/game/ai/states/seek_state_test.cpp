// The seek state: finding the nearest tagged object, keeping it, reaching it strictly within the
// threshold, and destroying it on arrival when asked to.

#include <gtest/gtest.h>

#include "ai/ai_fixture.h"
#include "ai/states/seek_state.h"

namespace pavouk::ai_test {
namespace {

// Runs a seek state frame by frame against tagged items and checks which target it holds, when the
// machine moves on and what becomes of the target. The fixture's members are built in declaration
// order, so the world exists before the enemy and the enemy before the two states added to it.
// Items are placed before begin(), which wires the states, activates the enemy and runs one frame,
// or afterwards to change the scene under a running machine. The arrival test builds a world for
// each pass instead.
struct SeekTarget : ::testing::Test {
    AiWorld w;
    AIBehaviors& fsm = w.enemy("spider", Vec3(0));
    SeekState& seek = w.state<SeekState>(fsm, "Seek");
    ProbeState& reached = w.state<ProbeState>(fsm, "Reached");

    SceneObject& item(const Vec3& at, const std::string& tag = "Food") {
        SceneObject& o = w.world.createObject("Item");
        o.setTag(tag);
        o.transform().setPosition(at);
        return o;
    }
    void begin() {
        seek.seekItemsWithTag = "Food";
        seek.seekTargetReachedState = &reached;
        fsm.initialState = &seek;
        w.activate(fsm);
        w.step();
    }
};

TEST_F(SeekTarget, TheTargetCountsAsReachedOnlyStrictlyInsideTheThreshold) {
    struct Case {
        float distance;
        bool reached;
    };
    // The threshold is held as a square: 0.25 squared is 0.0625, exactly the limit, so it does not
    // count, while 0.2 squared is 0.04 and does.
    const Case cases[] = {{0.3f, false}, {0.25f, false}, {0.2f, true}, {0, true}};
    begin();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.distance);
        // A case that reached its target left the machine in the other state, so seeking is
        // entered again. The counter is cleared afterwards, to count this case's entry alone.
        fsm.ChangeActiveState(&seek);
        reached.inits = 0;
        // The tag is not the one sought, so the target can only come from the assignment below and
        // not from the state's own search.
        SceneObject& target = item(Vec3(k.distance, 0, 0), "Other");
        seek.seekTarget = &target;
        w.step();
        EXPECT_EQ(fsm.current(), k.reached ? static_cast<BaseState*>(&reached) : &seek);
        EXPECT_EQ(reached.inits, k.reached ? 1 : 0);
        EXPECT_FLOAT_EQ(seek.sqrDistanceToTargetThreshold, 0.0625f) << "the square, set on entry";
        w.world.destroy(target);
        w.step();
    }
}

TEST_F(SeekTarget, FindsTheNearestTaggedObjectAndKeepsItUntilReached) {
    item(Vec3(0, 0, 9));
    SceneObject& near = item(Vec3(4, 0, 0));
    item(Vec3(-2, 0, 0), "Other");  // nearer, but not what is sought
    begin();
    EXPECT_EQ(seek.seekTarget.get(), &near);
    w.step();
    EXPECT_EQ(fsm.currentDestination, Vec3(4, 0, 0)) << "the enemy heads for it";

    item(Vec3(1, 0, 0));  // nearer still, but a target once found stays the target
    w.step();
    EXPECT_EQ(seek.seekTarget.get(), &near);
    EXPECT_EQ(fsm.current(), &seek);
}

TEST_F(SeekTarget, WithNothingToFindItStaysAndLooksAgainEachFrame) {
    begin();
    w.step(3);
    EXPECT_EQ(fsm.current(), &seek);
    EXPECT_FALSE(seek.seekTarget);
    EXPECT_EQ(fsm.currentDestination, Vec3(0)) << "no move request without a target";
    SceneObject& late = item(Vec3(0, 0, 3));
    w.step();
    EXPECT_EQ(seek.seekTarget.get(), &late);
}

TEST_F(SeekTarget, OnArrivalTheTargetIsDestroyedOnlyWhenAskedTo) {
    for (const bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroying" : "keeping");
        AiWorld world;
        AIBehaviors& enemy = world.enemy("spider", Vec3(0));
        SeekState& s = world.state<SeekState>(enemy, "Seek");
        ProbeState& done = world.state<ProbeState>(enemy, "Done");
        s.seekItemsWithTag = "Food";
        s.destroyTargetWhenReached = destroy;
        s.seekTargetReachedState = &done;
        SceneObject& food = world.world.createObject("Food");
        food.setTag("Food");
        food.transform().setPosition(Vec3(0.1f, 0, 0));
        // This reference does not keep the object alive: it turns false once the object is
        // destroyed, which is what the checks below read.
        const ObjectRef target = &food;
        enemy.initialState = &s;
        world.activate(enemy);
        world.step();  // finds it
        world.step();  // reaches it
        EXPECT_EQ(enemy.current(), &done);
        EXPECT_EQ(static_cast<bool>(target), !destroy);
        EXPECT_EQ(static_cast<bool>(s.seekTarget), !destroy) << "a kept target stays the target";
    }
}

}  // namespace
}  // namespace pavouk::ai_test
