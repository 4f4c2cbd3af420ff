/*
 * Stops the enemy on entry, then compares the game clock with a deadline in each action and
 * destroys the enemy's object once it has passed.
 */
#include "ai/states/dead_state.h"

#include "ai/core/ai_behaviors.h"
#include "ai/states/state_helpers.h"

namespace pavouk {

void DeadState::describe(TypeBuilder<DeadState>& t) {
    t.base<BaseState>()
        .field("destroyAfterTime", &DeadState::destroyAfterTime)
        .field("destroyThis", &DeadState::destroyThis)
        .field("destroyTime", &DeadState::destroyTime);
}

void DeadState::Init(AIBehaviors& fsm) {
    fsm.PlayAudio();
    ai_states::standStill(fsm, 0);
    // Both fields are recomputed on entry, overwriting earlier values. A destroyAfterTime of 5 at
    // game time 20 gives a deadline of 25, and the first action after that destroys the object.
    destroyThis = destroyAfterTime > 0;
    destroyTime = world().time().time + destroyAfterTime;
}

bool DeadState::Reason(AIBehaviors& fsm) {
    (void)fsm;
    return true;
}

void DeadState::Action(AIBehaviors& fsm) {
    if (destroyThis && world().time().time > destroyTime) world().destroy(ai_states::enemyObject(fsm));
}

void DeadState::StateEnded(AIBehaviors& fsm) {
    (void)fsm;
}

}  // namespace pavouk
