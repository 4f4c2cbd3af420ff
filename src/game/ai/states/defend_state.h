#pragma once
// Defending: the enemy stands and the machine's `isDefending` is set while the state runs. On entry
// and exit the configured messages go to `defensiveCallScript` with the state itself; leaving after
// an end message starts a cooldown.

#include <string>
#include <string_view>

#include "ai/states/cooldownable_state.h"

namespace pavouk {

class DefendState;

namespace msg {
/// The defend messages the game's enemies are set up with; the payload is the defend state.
inline const Message<DefendState*> OnStartDefending{"OnStartDefending"};
inline const Message<DefendState*> OnStopDefending{"OnStopDefending"};
}  // namespace msg

class DefendState : public CooldownableState {
public:
    static constexpr std::string_view kTypeName = "DefendState";
    static void describe(TypeBuilder<DefendState>& t);

    /// Not read.
    float defensiveBonus = 0;
    /// Receiver of the defend messages.
    Ref<Component> defensiveCallScript;
    /// Sent on entry; empty: none.
    std::string startDefendMethodName;
    /// Sent on exit; empty: none (and no cooldown).
    std::string endDefendMethodName;

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Defend"; }

    void Init(AIBehaviors& fsm) override;
    bool Reason(AIBehaviors& fsm) override;
    void Action(AIBehaviors& fsm) override;
    void StateEnded(AIBehaviors& fsm) override;

private:
    /// Sends `message` with this state to the receiver; false when either is missing.
    bool tell(const std::string& message);
};

}  // namespace pavouk
