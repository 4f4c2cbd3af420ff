/*
 * Gates a state's entry and its actions by a deadline in game time. TriggerCooldown sets the
 * deadline and CoolDownFinished compares the clock with it; InitState and HandleAction ask that
 * before passing on to BaseState. Nothing here starts a cooldown: derived states call
 * TriggerCooldown when they have acted.
 */
#include "ai/states/cooldownable_state.h"

#include "ai/core/ai_behaviors.h"

namespace pavouk {

void CooldownableState::describe(TypeBuilder<CooldownableState>& t) {
    t.base<BaseState>()
        .field("cooldownTime", &CooldownableState::cooldownTime)
        .field("cooledDownTime", &CooldownableState::cooledDownTime)
        .field("initResetsCooldown", &CooldownableState::initResetsCooldown)
        .field("switchStateIfStillCoolingDown", &CooldownableState::switchStateIfStillCoolingDown)
        .field("stillCoolingDownState", &CooldownableState::stillCoolingDownState)
        .field("hasCooldownLimit", &CooldownableState::hasCooldownLimit)
        .field("cooldownLimit", &CooldownableState::cooldownLimit)
        .field("cooldownLimitExceededState", &CooldownableState::cooldownLimitExceededState)
        .field("cooldowns", &CooldownableState::cooldowns);
}

void CooldownableState::TriggerCooldown() {
    // At game time 10 with a cooldownTime of 2 the deadline is 12. A call during a running
    // cooldown replaces the deadline rather than adding to it.
    cooledDownTime = world().time().time + cooldownTime;
}

bool CooldownableState::CoolDownFinished() const {
    // The comparison is strict: with a deadline of 12 the state is still cooling down at exactly
    // 12.
    return cooledDownTime < world().time().time;
}

void CooldownableState::InitState(AIBehaviors& fsm) {
    cooldowns = 0;
    if (initResetsCooldown) {
        // A deadline of 0 counts as finished as soon as the game clock is above 0.
        cooledDownTime = 0;
    } else if (switchStateIfStillCoolingDown && !CoolDownFinished()) {
        BaseState* elsewhere = stillCoolingDownState.get();
        if (elsewhere == this) {
            // Coming straight back here would re-enter this state every frame until the cooldown ends.
            world().log().warning(
                "Switching back to the same state when a cooldown isn't finished would lock up the system, "
                "choose another state other than '",
                name, "' in the state '", name, "'");
        } else if (elsewhere) {
            // Leaves before BaseState::InitState, so the base entry is skipped. With no other
            // state set, entry goes ahead despite the cooldown.
            fsm.ChangeActiveState(elsewhere);
            return;
        }
    }
    BaseState::InitState(fsm);
}

void CooldownableState::HandleAction(AIBehaviors& fsm) {
    if (CoolDownFinished()) {
        if (hasCooldownLimit) {
            if (cooldowns > cooldownLimit) {
                fsm.ChangeActiveState(cooldownLimitExceededState.get());
                return;
            }
            ++cooldowns;
        }
        BaseState::HandleAction(fsm);
    } else if (switchStateIfStillCoolingDown) {
        fsm.ChangeActiveState(stillCoolingDownState.get());
    }
}

}  // namespace pavouk
