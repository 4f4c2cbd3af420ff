/*
 * Answers health questions from the machine's current value on every evaluation, keeping no state
 * between calls.
 */
#include "ai/triggers/health_triggers.h"

#include "ai/core/ai_behaviors.h"

namespace pavouk {

void HealthTrigger::describe(TypeBuilder<HealthTrigger>& t) {
    t.base<BaseTrigger>().field("healthThreshold", &HealthTrigger::healthThreshold);
}

bool LowHealthTrigger::IsThresholdCrossed(AIBehaviors& fsm) {
    // With both thresholds at 50, health 50 is low and not high.
    return fsm.GetHealthValue() <= healthThreshold;
}

bool HighHealthTrigger::IsThresholdCrossed(AIBehaviors& fsm) {
    return fsm.GetHealthValue() > healthThreshold;
}

bool IsAliveTrigger::Evaluate(AIBehaviors& fsm) {
    return fsm.GetHealthValue() > 0;
}

}  // namespace pavouk
