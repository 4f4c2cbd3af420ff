/*
 * Keeps one absolute game time, `timerExpiration`, and compares it with the clock, so nothing is
 * counted down per frame; awake, Init and OnTriggered only decide when a new one is drawn.
 */
#include "ai/triggers/timer_trigger.h"

#include "ai/core/ai_behaviors.h"

namespace pavouk {

void TimerTrigger::describe(TypeBuilder<TimerTrigger>& t) {
    t.base<BaseTrigger>()
        .field("duration", &TimerTrigger::duration)
        .field("plusOrMinusDuration", &TimerTrigger::plusOrMinusDuration)
        .field("timerResetMode", &TimerTrigger::timerResetMode)
        .field("timerExpiration", &TimerTrigger::timerExpiration);
}

void TimerTrigger::ResetTimer() {
    // Two draws, so the spread is most likely near `duration` and never beyond ± the spread.
    Random& random = world().random();
    const float r1 = random.value();
    const float r2 = random.value();
    // With `duration` 5, a spread of 2 and draws 0.75 and 0.25, the length is 5 + 1.5 - 0.5 = 6
    // seconds.
    ResetTimer(world().time().time, duration + r1 * plusOrMinusDuration - r2 * plusOrMinusDuration);
}

void TimerTrigger::ResetTimer(float currentTime, float length) {
    timerExpiration = currentTime + length;
}

void TimerTrigger::awake() {
    BaseTrigger::awake();
    // Done whatever the mode: Never gets its only draw here.
    ResetTimer();
}

void TimerTrigger::Init(AIBehaviors& fsm) {
    (void)fsm;
    if (timerResetMode == ResetMode::OnStateEnter) ResetTimer();
}

bool TimerTrigger::Evaluate(AIBehaviors& fsm) {
    (void)fsm;
    return DidTimeExpire(world().time().time);
}

void TimerTrigger::OnTriggered() {
    if (timerResetMode == ResetMode::WhenTriggered) ResetTimer();
}

}  // namespace pavouk
