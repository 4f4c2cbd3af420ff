/*
 * Gives the enemy object a new tag once, on entry; the tag is not put back on exit, so it outlives
 * the state.
 */
#include "ai/states/change_tag_state.h"

#include "ai/core/ai_behaviors.h"
#include "ai/states/state_helpers.h"

namespace pavouk {

void ChangeTagState::describe(TypeBuilder<ChangeTagState>& t) {
    t.base<BaseState>().field("newTag", &ChangeTagState::newTag);
}

void ChangeTagState::Init(AIBehaviors& fsm) {
    ai_states::enemyObject(fsm).setTag(newTag);
}

bool ChangeTagState::Reason(AIBehaviors& fsm) {
    (void)fsm;
    return true;
}

void ChangeTagState::Action(AIBehaviors& fsm) {
    (void)fsm;
}

void ChangeTagState::StateEnded(AIBehaviors& fsm) {
    (void)fsm;
}

}  // namespace pavouk
