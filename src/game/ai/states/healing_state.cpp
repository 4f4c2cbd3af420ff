#include "ai/states/healing_state.h"

#include <algorithm>

#include "ai/core/ai_behaviors.h"
#include "ai/states/idle_state.h"

namespace pavouk {

void HealingState::describe(TypeBuilder<HealingState>& t) {
    t.base<BaseState>()
        .field("rotatesTowardTarget", &HealingState::rotatesTowardTarget)
        .field("timeHealing", &HealingState::timeHealing);
}

void HealingState::Init(AIBehaviors& fsm) {
    rotationTarget = ai_states::createRotationTarget(fsm, rotationSpeed);
    fsm.PlayAudio();
}

bool HealingState::Reason(AIBehaviors& fsm) {
    (void)fsm;
    return true;
}

void HealingState::Action(AIBehaviors& fsm) {
    ai_states::faceOrStand(fsm, finder(), rotatesTowardTarget, rotationSpeed);
    // Health above the ceiling (set from outside) is left alone rather than cut down.
    if (fsm.health >= fsm.maxHealth) return;
    // No healing time: healed at once rather than dividing by zero.
    const float gain = timeHealing > 0
                           ? world().time().deltaTime * fsm.maxHealth / static_cast<float>(timeHealing)
                           : fsm.maxHealth;
    fsm.health = std::min(fsm.health + gain, fsm.maxHealth);
}

void HealingState::StateEnded(AIBehaviors& fsm) {
    (void)fsm;
    if (SceneObject* target = rotationTarget.get()) world().destroy(*target);
    rotationTarget.reset();
}

}  // namespace pavouk
