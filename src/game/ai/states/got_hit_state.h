#pragma once
// The reaction to a hit: the machine's GotHit enters it (unless it is still cooling down); the enemy
// keeps heading where it was going. Its triggers decide when it ends.

#include <string>
#include <string_view>

#include "ai/states/cooldownable_state.h"

namespace pavouk {

class GotHitState : public CooldownableState {
public:
    static constexpr std::string_view kTypeName = "GotHitState";
    static void describe(TypeBuilder<GotHitState>& t);

    /// Editor fields; not read.
    bool hitMovesPosition = true;
    float movePositionAmount = 1;

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Got Hit"; }

    void Init(AIBehaviors& fsm) override;
    bool Reason(AIBehaviors& fsm) override;
    void Action(AIBehaviors& fsm) override;
    void StateEnded(AIBehaviors& fsm) override;

    /// False while the machine is in a dead state: the dead take no more hits.
    [[nodiscard]] virtual bool CanGetHit(const AIBehaviors& fsm) const;
};

}  // namespace pavouk
