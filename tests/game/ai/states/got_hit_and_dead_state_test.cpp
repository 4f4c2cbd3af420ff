// The got-hit state's cooldown against repeated hits, and the dead state: no more hits, and the body
// removed after `destroyAfterTime` (never with 0).

#include <gtest/gtest.h>

#include "ai/ai_fixture.h"
#include "ai/states/dead_state.h"
#include "ai/states/got_hit_state.h"

namespace pavouk::ai_test {
namespace {

// One machine with an idle, a got-hit and a dead state, already in "Idle" when a test body starts.
// The references are initialised in the order of their declaration, so the world has to stay
// first.
struct GotHitRule : ::testing::Test {
    AiWorld w;
    AIBehaviors& fsm = w.enemy("spider", Vec3(0));
    ProbeState& idle = w.state<ProbeState>(fsm, "Idle");
    GotHitState& gotHit = w.state<GotHitState>(fsm, "GotHit");
    DeadState& dead = w.state<DeadState>(fsm, "Dead");
    int hitEntries = 0;

    void SetUp() override {
        // Counts entries into the got-hit state through the machine's own callback. Looking at
        // `current()` would not tell a second entry from a state that simply went on.
        fsm.onStateChanged = [this](BaseState* now, BaseState*) { hitEntries += now == &gotHit ? 1 : 0; };
        fsm.initialState = &idle;
        w.activate(fsm);
        w.step();
    }
};

TEST_F(GotHitRule, HitsDuringTheCooldownLowerHealthButDoNotReenterTheState) {
    gotHit.cooldownTime = 0.5f;  // 32 frames
    fsm.GotHit(10);
    EXPECT_EQ(fsm.current(), &gotHit);
    EXPECT_EQ(hitEntries, 1);
    struct Case {
        int framesLater;  // after the entry
        int entries;
    };
    // The cooldown ends exactly 0.5 s after entry; a hit at that moment still finds it running.
    const Case cases[] = {{1, 1}, {16, 1}, {32, 1}, {33, 2}};
    int stepped = 0;
    float health = fsm.health;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.framesLater);
        // `framesLater` counts from the first entry, so only the difference is stepped: 1, 15, 16
        // and 1 frames. The cases have to stay in ascending order.
        w.step(k.framesLater - stepped);
        stepped = k.framesLater;
        fsm.GotHit(10);
        // Each hit counts in full, whether or not the state is entered: from 90 after the first
        // hit the health falls to 80, 70, 60 and 50.
        health -= 10;
        EXPECT_FLOAT_EQ(fsm.health, health);
        EXPECT_EQ(hitEntries, k.entries);
    }
}

TEST_F(GotHitRule, TheGotHitStateKeepsHeadingWhereTheEnemyWasGoing) {
    fsm.currentDestination = Vec3(5, 0, 2);
    gotHit.cooldownTime = 0;
    fsm.GotHit(1);
    w.step(3);
    EXPECT_EQ(fsm.current(), &gotHit);
    EXPECT_EQ(fsm.currentDestination, Vec3(5, 0, 2));
    EXPECT_EQ(fsm.rotationSpeed, gotHit.rotationSpeed) << "its own speeds drive the move";
}

TEST_F(GotHitRule, TheDeadTakeNoHitsAndStandStill) {
    fsm.currentDestination = Vec3(5, 0, 2);
    // The destination set above is still (5,0,2) here. Entering the dead state has to replace it
    // with the enemy's own position, and the checks follow without a frame in between.
    fsm.ChangeActiveState(&dead);
    EXPECT_FALSE(gotHit.CanGetHit(fsm));
    fsm.GotHit(10);
    EXPECT_EQ(fsm.health, 100);
    EXPECT_EQ(fsm.current(), &dead);
    EXPECT_EQ(fsm.currentDestination, fsm.object().transform().position());
    EXPECT_EQ(fsm.rotationSpeed, 0);
}

TEST(DeadState, TheBodyGoesDestroyAfterTimeSecondsAfterDeathAndNeverWithZero) {
    struct Case {
        float destroyAfterTime;
        int framesAlive;  // frames after entry during which the object still exists
    };
    const Case cases[] = {{0.5f, 32}, {0, 64 * 10}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.destroyAfterTime);
        AiWorld w;
        AIBehaviors& fsm = w.enemy("spider", Vec3(0));
        ProbeState& idle = w.state<ProbeState>(fsm, "Idle");
        DeadState& dead = w.state<DeadState>(fsm, "Dead");
        dead.destroyAfterTime = k.destroyAfterTime;
        fsm.initialState = &idle;
        w.activate(fsm);
        w.step();
        const ObjectRef body = &fsm.object();
        fsm.ChangeActiveState(&dead);
        // `destroyThis` is worked out on entry from the time, so 0 means that the body stays.
        EXPECT_EQ(dead.destroyThis, k.destroyAfterTime > 0);
        // At 64 frames per second, 0.5 s are 32 frames and the body still exists in the last of
        // them; one more removes it. For 0 there is no such moment, so 10 s stand in for "never".
        w.step(k.framesAlive);
        EXPECT_TRUE(body) << "still there after " << k.framesAlive << " frames";
        if (k.destroyAfterTime > 0) {
            w.step();
            EXPECT_FALSE(body) << "gone once the time is past";
        }
    }
}

}  // namespace
}  // namespace pavouk::ai_test
