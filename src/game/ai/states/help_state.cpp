/*
 * Walks the enemy to helpPoint and switches state on arrival. The point must be set before entry,
 * as GetHelpState does when it calls a helper.
 */
#include "ai/states/help_state.h"

#include "ai/core/ai_behaviors.h"
#include "ai/states/state_helpers.h"

namespace pavouk {

void HelpState::describe(TypeBuilder<HelpState>& t) {
    t.base<BaseState>()
        .field("withinHelpPointDistance", &HelpState::withinHelpPointDistance)
        .field("helpPoint", &HelpState::helpPoint)
        .field("helpPointReachedState", &HelpState::helpPointReachedState);
}

void HelpState::Init(AIBehaviors& fsm) {
    fsm.PlayAudio();
}

bool HelpState::Reason(AIBehaviors& fsm) {
    BaseState* reached = helpPointReachedState.get();
    // Squared distances are compared, strictly: with a distance of 2 the limit is 4, and exactly 2
    // away is not there yet. Without a helpPointReachedState arrival is not tested and the state
    // keeps heading for the point.
    if (reached && ai_states::distanceSquared(ai_states::enemyPosition(fsm), helpPoint) <
                       withinHelpPointDistance * withinHelpPointDistance) {
        fsm.ChangeActiveState(reached);
        return false;
    }
    return true;
}

void HelpState::Action(AIBehaviors& fsm) {
    fsm.MoveAgent(helpPoint, movementSpeed, rotationSpeed, nullptr);
}

void HelpState::StateEnded(AIBehaviors& fsm) {
    (void)fsm;
}

}  // namespace pavouk
