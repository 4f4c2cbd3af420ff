// The timer trigger in its reset modes, as a trigger of the running state.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ai/triggers/timer_trigger.h"
#include "trigger_fixture.h"

namespace pavouk::ai_test {
namespace {

/// Game times of the frames in which the idle state's triggers fired, over `seconds`.
std::vector<float> firingTimes(OneStateEnemy& e, float seconds) {
    std::vector<float> times;
    const int frames = static_cast<int>(seconds / kFrame);
    for (int i = 0; i < frames; ++i)
        if (e.stepFired()) times.push_back(e.w.world.time().time);
    return times;
}

TEST(TimerTrigger, WhenTriggeredFiresOnceEveryDuration) {
    AiWorld w;
    OneStateEnemy e(w);
    auto& t = e.stateTrigger<TimerTrigger>();
    t.duration = 2;
    t.timerResetMode = ResetMode::WhenTriggered;
    e.start();
    const float created = 0;  // the timer starts when the trigger is created, before the first frame
    const std::vector<float> fired = firingTimes(e, 7);
    ASSERT_EQ(fired.size(), 3u);
    // Strictly after the expiration: the first frame past it.
    EXPECT_GT(fired[0], created + 2);
    EXPECT_LE(fired[0], created + 2 + kFrame);
    for (std::size_t i = 1; i < fired.size(); ++i) EXPECT_FLOAT_EQ(fired[i] - fired[i - 1], 2 + kFrame);
}

TEST(TimerTrigger, ResetModesOnReentryAndWhileExpired) {
    struct Case {
        ResetMode mode;
        bool firesEveryFrameOnceExpired;
        bool restartsOnEntry;
    };
    const Case cases[] = {
        {ResetMode::OnStateEnter, true, true},
        {ResetMode::WhenTriggered, false, false},
        {ResetMode::Never, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        AiWorld w;
        OneStateEnemy e(w);
        auto& t = e.stateTrigger<TimerTrigger>();
        t.duration = 2;
        t.timerResetMode = c.mode;
        e.start();
        // OnStateEnter counts from the entry, the others from the creation before the first frame.
        const float started = c.restartsOnEntry ? w.world.time().time : 0.0f;
        // Nothing before the duration is up.
        const std::vector<float> first = firingTimes(e, 2.0f - 2 * kFrame);
        EXPECT_TRUE(first.empty());
        // Then a second more: every frame, or only once.
        const std::vector<float> after = firingTimes(e, 1);
        ASSERT_FALSE(after.empty());
        EXPECT_GT(after.front(), started + 2);
        EXPECT_LE(after.front(), started + 2 + kFrame);
        if (c.firesEveryFrameOnceExpired)
            EXPECT_GT(after.size(), static_cast<std::size_t>(0.9f / kFrame));
        else
            EXPECT_EQ(after.size(), 1u);
        // Entering the state again.
        e.fsm.ChangeActiveState(&e.idle);
        const bool firedRightAway = e.stepFired();
        if (c.restartsOnEntry) {
            EXPECT_FALSE(firedRightAway);
            EXPECT_TRUE(firingTimes(e, 1.5f).empty());
        } else if (c.firesEveryFrameOnceExpired) {
            EXPECT_TRUE(firedRightAway);
        } else {
            EXPECT_FALSE(firedRightAway);  // it was reset when it fired, not on entry
        }
    }
}

TEST(TimerTrigger, TheSpreadStaysWithinPlusOrMinus) {
    AiWorld w;
    OneStateEnemy e(w);
    auto& t = e.stateTrigger<TimerTrigger>();
    t.duration = 2;
    t.plusOrMinusDuration = 0.5f;
    t.setEnabled(false);
    e.start();
    float lo = 100, hi = -100;
    for (int i = 0; i < 2000; ++i) {
        t.ResetTimer();
        const float d = t.timerExpiration - w.world.time().time;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    EXPECT_GE(lo, 1.5f);
    EXPECT_LE(hi, 2.5f);
    EXPECT_LT(lo, 1.7f);  // and it does spread
    EXPECT_GT(hi, 2.3f);
    t.ResetTimer(10, 3);
    EXPECT_FALSE(t.DidTimeExpire(13));
    EXPECT_TRUE(t.DidTimeExpire(13.01f));
}

}  // namespace
}  // namespace pavouk::ai_test
