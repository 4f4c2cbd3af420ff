#include "ai/states/get_help_state.h"

#include "ai/core/ai_behaviors.h"
#include "ai/core/ai_messages.h"
#include "ai/states/dead_state.h"
#include "ai/states/help_state.h"
#include "ai/states/state_helpers.h"

namespace pavouk {

void GetHelpState::describe(TypeBuilder<GetHelpState>& t) {
    t.base<CooldownableState>()
        .field("helpRadius", &GetHelpState::helpRadius)
        .field("helpTag", &GetHelpState::helpTag);
}

std::vector<SceneObject*> GetHelpState::GetPotentialHelpers() const {
    return world().findObjectsWithTag(helpTag);
}

void GetHelpState::HelpAnotherFSM(const Vec3& helpPoint, AIBehaviors& otherMachine) {
    HelpState* help = otherMachine.GetState<HelpState>();
    // A dead pack mate stays dead: the call would take it out of its dead state.
    if (!help || dynamic_cast<DeadState*>(otherMachine.current())) return;
    help->helpPoint = helpPoint;
    otherMachine.ChangeActiveState(help);
}

void GetHelpState::Init(AIBehaviors& fsm) {
    SceneObject& enemy = ai_states::enemyObject(fsm);
    const Vec3 here = enemy.transform().position();
    const float reach = helpRadius * helpRadius;
    for (SceneObject* helper : GetPotentialHelpers()) {
        // The caller itself may carry the tag; it does not come to its own help.
        if (helper == &enemy) continue;
        if (ai_states::distanceSquared(helper->transform().position(), here) >= reach) continue;
        if (AIBehaviors* other = helper->getComponent<AIBehaviors>()) HelpAnotherFSM(here, *other);
    }
    fsm.PlayAudio();
    enemy.sendMessage(msg::OnGetHelp);
    TriggerCooldown();
}

bool GetHelpState::Reason(AIBehaviors& fsm) {
    (void)fsm;
    return true;
}

void GetHelpState::Action(AIBehaviors& fsm) {
    (void)fsm;
}

void GetHelpState::StateEnded(AIBehaviors& fsm) {
    (void)fsm;
}

}  // namespace pavouk
