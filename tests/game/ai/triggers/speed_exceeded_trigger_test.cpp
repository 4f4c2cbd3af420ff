// The speed trigger: how fast watched objects near the enemy move between checks, and the seek
// object it leaves on a fast one.

#include <gtest/gtest.h>

#include "ai/triggers/speed_exceeded_trigger.h"
#include "trigger_fixture.h"

namespace pavouk::ai_test {
namespace {

TEST(SpeedExceededTrigger, ComparesTheSpeedSinceTheLastCheckNearTheEnemy) {
    struct Case {
        const char* name;
        float endX;   // metres from the enemy where it ends up
        float moved;  // metres along z between the checks, ending level with the enemy
        float seconds;
        bool fires;
    };
    const Case cases[] = {
        {"2 m in 1 s within 10 m", 3, 2, 1, true},      {"1 m in 1 s: exactly the threshold", 3, 1, 1, false},
        {"0.5 m in 0.25 s", 3, 0.5f, 0.25f, true},      {"2 m in 1 s at 12 m", 12, 2, 1, false},
        {"2 m in 1 s at exactly 10 m", 10, 2, 1, true}, {"no time passed", 3, 2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiWorld w;
        OneStateEnemy e(w);
        auto& t = e.stateTrigger<SpeedExceededTrigger>();
        t.speedObjectsTag = "Ball";
        t.setEnabled(false);  // checked by hand
        SceneObject& ball = w.world.createObject("ball");
        ball.setTag("Ball");
        ball.transform().setPosition(Vec3(c.endX, 0, -c.moved));
        e.start();
        t.previousCheckTime = 20;
        SceneObject* target = nullptr;
        // Seen for the first time: only its position is noted.
        EXPECT_FALSE(t.SpeedExceededForTarget(target, 20));
        EXPECT_EQ(target, nullptr);
        // The distance from the enemy is taken where the ball is now.
        ball.transform().setPosition(Vec3(c.endX, 0, 0));
        EXPECT_EQ(t.SpeedExceededForTarget(target, 20 + c.seconds), c.fires);
        EXPECT_EQ(target, c.fires ? &ball : nullptr);
    }
}

TEST(SpeedExceededTrigger, StopsAtTheFirstFastObjectAndForgetsPositionsOnInit) {
    AiWorld w;
    OneStateEnemy e(w);
    auto& t = e.stateTrigger<SpeedExceededTrigger>();
    t.speedObjectsTag = "Ball";
    t.setEnabled(false);
    SceneObject& fast = w.world.createObject("fast");
    SceneObject& later = w.world.createObject("later");
    for (SceneObject* o : {&fast, &later}) o->setTag("Ball");
    e.start();
    t.previousCheckTime = 0;
    SceneObject* target = nullptr;
    t.SpeedExceededForTarget(target, 0);
    fast.transform().setPosition(Vec3(0, 0, 3));
    later.transform().setPosition(Vec3(0, 0, 5));
    ASSERT_TRUE(t.SpeedExceededForTarget(target, 1));
    EXPECT_EQ(target, &fast);
    // Back where it was noted, the fast one is not fast any more; the later one was not looked at
    // when the first fired, so its move still counts from the first check.
    fast.transform().setPosition(Vec3(0));
    t.previousCheckTime = 1;
    ASSERT_TRUE(t.SpeedExceededForTarget(target, 2));
    EXPECT_EQ(target, &later);
    // A new initialisation forgets every position: nothing can be fast at the next check.
    t.Init(e.fsm);
    later.transform().setPosition(Vec3(0, 0, -5));
    EXPECT_FALSE(t.SpeedExceededForTarget(target, w.world.time().time + 1));
}

TEST(SpeedExceededTrigger, LeavesASeekObjectOnTheFastObjectForAWhile) {
    AiWorld w;
    OneStateEnemy e(w);
    auto& seek = w.state<ProbeState>(e.fsm, "Seek");
    auto& t = e.stateTrigger<SpeedExceededTrigger>();
    t.speedObjectsTag = "Ball";
    t.seekObjectTag = "Noise";
    t.keepSeekObjectAliveDuration = 2;
    t.transitionState = &seek;
    SceneObject& ball = w.world.createObject("ball");
    ball.setTag("Ball");
    ball.transform().setPosition(Vec3(4, 0, 0));
    e.start();
    w.step(10);
    EXPECT_EQ(e.fsm.current(), &e.idle);
    EXPECT_EQ(w.world.findWithTag("Noise"), nullptr);

    ball.transform().setPosition(Vec3(4, 0, 1));  // 1 m in one frame
    w.step();
    ASSERT_EQ(e.fsm.current(), &seek);
    SceneObject* noise = w.world.findWithTag("Noise");
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(noise->name(), "Speed Seek Object");
    EXPECT_EQ(noise->transform().position(), ball.transform().position());
    // It follows the ball every frame ...
    ball.transform().setPosition(Vec3(-6, 0, 2));
    w.step();
    EXPECT_EQ(noise->transform().position(), Vec3(-6, 0, 2));
    // ... and is gone once its time is up.
    w.step(static_cast<int>(2 / kFrame) + 2);
    EXPECT_EQ(w.world.findWithTag("Noise"), nullptr);
}

}  // namespace
}  // namespace pavouk::ai_test
