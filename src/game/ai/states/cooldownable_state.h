#pragma once
// The base of the states that rest between actions (attack, got-hit, get-help, defend). After an
// action starts a cooldown the state does nothing (or leaves for another state) until it runs out;
// an optional limit on the actions sends the machine elsewhere once exceeded.

#include <string_view>

#include "ai/core/base_state.h"

namespace pavouk {

class CooldownableState : public BaseState {
public:
    static constexpr std::string_view kTypeName = "CooldownableState";
    static void describe(TypeBuilder<CooldownableState>& t);

    /// Seconds of one cooldown.
    float cooldownTime = 0;
    /// Game time at which the running cooldown ends.
    float cooledDownTime = 0;
    /// Entering the state clears a running cooldown.
    bool initResetsCooldown = true;
    /// While cooling down, leave for `stillCoolingDownState` instead of waiting.
    bool switchStateIfStillCoolingDown = false;
    Ref<BaseState> stillCoolingDownState;
    bool hasCooldownLimit = false;
    /// Actions allowed before the state leaves for `cooldownLimitExceededState`.
    int cooldownLimit = 3;
    Ref<BaseState> cooldownLimitExceededState;
    /// Actions counted since entry.
    int cooldowns = 0;

    /// Starts a cooldown of `cooldownTime` from now.
    void TriggerCooldown();
    /// True once the game time is past the end of the running cooldown.
    [[nodiscard]] bool CoolDownFinished() const;

    void InitState(AIBehaviors& fsm) override;
    void HandleAction(AIBehaviors& fsm) override;
};

}  // namespace pavouk
