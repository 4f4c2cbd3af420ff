/*
 * Plays the hit sound and starts a cooldown on entry, then keeps the enemy moving.
 */
#include "ai/states/got_hit_state.h"

#include "ai/core/ai_behaviors.h"
#include "ai/states/dead_state.h"

namespace pavouk {

void GotHitState::describe(TypeBuilder<GotHitState>& t) {
    t.base<CooldownableState>()
        .field("hitMovesPosition", &GotHitState::hitMovesPosition)
        .field("movePositionAmount", &GotHitState::movePositionAmount);
}

void GotHitState::Init(AIBehaviors& fsm) {
    fsm.PlayAudio();
    // The cooldown also keeps further hits from entering the state again until it runs out.
    TriggerCooldown();
}

bool GotHitState::Reason(AIBehaviors& fsm) {
    (void)fsm;
    return true;
}

void GotHitState::Action(AIBehaviors& fsm) {
    // Reuses the destination the machine already holds, but at this state's own movement and
    // rotation speeds.
    fsm.MoveAgent(fsm.currentDestination, movementSpeed, rotationSpeed, nullptr);
}

void GotHitState::StateEnded(AIBehaviors& fsm) {
    (void)fsm;
}

bool GotHitState::CanGetHit(const AIBehaviors& fsm) const {
    // The cast also matches classes derived from DeadState. With no current state it yields null,
    // so the hit is allowed.
    return dynamic_cast<const DeadState*>(fsm.current()) == nullptr;
}

}  // namespace pavouk
