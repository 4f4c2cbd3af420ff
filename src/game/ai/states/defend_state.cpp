/*
 * Keeps the enemy standing with the machine's defending flag raised from Init to StateEnded. Both
 * ends report through tell, whose result also decides whether leaving starts a cooldown.
 */
#include "ai/states/defend_state.h"

#include "ai/core/ai_behaviors.h"
#include "ai/core/ai_messages.h"
#include "ai/states/state_helpers.h"

namespace pavouk {

void DefendState::describe(TypeBuilder<DefendState>& t) {
    t.base<CooldownableState>()
        .field("defensiveBonus", &DefendState::defensiveBonus)
        .field("defensiveCallScript", &DefendState::defensiveCallScript)
        .field("startDefendMethodName", &DefendState::startDefendMethodName)
        .field("endDefendMethodName", &DefendState::endDefendMethodName);
}

bool DefendState::tell(const std::string& message) {
    Component* receiver = defensiveCallScript.get();
    if (!receiver || message.empty()) return false;
    // The payload is a DefendState pointer, the type the defend messages declare, so the receiver
    // can read this state's fields.
    DefendState* self = this;
    sendToComponent(*receiver, Name(message), Arg(self), true);
    return true;
}

void DefendState::Init(AIBehaviors& fsm) {
    fsm.isDefending = true;
    tell(startDefendMethodName);
    fsm.PlayAudio();
}

bool DefendState::Reason(AIBehaviors& fsm) {
    (void)fsm;
    return true;
}

void DefendState::Action(AIBehaviors& fsm) {
    ai_states::standStill(fsm, 0);
}

void DefendState::StateEnded(AIBehaviors& fsm) {
    fsm.isDefending = false;
    // The flag is already down when the end message goes out. Without a receiver or a message
    // name, no cooldown starts.
    if (tell(endDefendMethodName)) TriggerCooldown();
}

}  // namespace pavouk
