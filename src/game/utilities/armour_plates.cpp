/*
 * Swaps the machine's damage multiplier when defending starts and puts the old one back when it
 * stops. The closed flag pairs the two messages, so a repeated start or a stray stop changes
 * nothing.
 */
#include "utilities/armour_plates.h"

#include "ai/core/ai_behaviors.h"
#include "ai/states/defend_state.h"
#include "core/world.h"

namespace pavouk {

void ArmourPlates::describe(TypeBuilder<ArmourPlates>& t) {
    t.field("defendingMultiplier", &ArmourPlates::defendingMultiplier)
        .field("fsm", &ArmourPlates::fsm)
        .field("closed", &ArmourPlates::closed)
        .operation(msg::OnStartDefending, &ArmourPlates::OnStartDefending)
        .operation(msg::OnStopDefending, &ArmourPlates::OnStopDefending);
}

void ArmourPlates::awake() {
    if (!fsm) fsm = getComponent<AIBehaviors>();
}

void ArmourPlates::OnStartDefending(DefendState* state) {
    (void)state;
    AIBehaviors* machine = fsm.get();
    if (!machine || closed) return;  // a second start keeps the multiplier from before the first
    // Read at each closing, not once in awake(), so a multiplier changed between two defences is
    // the one restored.
    openMultiplier_ = machine->GetDamageMultiplier();
    machine->SetDamageMultiplier(defendingMultiplier);
    closed = true;
}

void ArmourPlates::OnStopDefending(DefendState* state) {
    (void)state;
    AIBehaviors* machine = fsm.get();
    if (!machine || !closed) return;
    machine->SetDamageMultiplier(openMultiplier_);
    closed = false;
}

}  // namespace pavouk
