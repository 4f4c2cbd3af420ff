#pragma once
// Standing (and, with `rotatesTowardTarget`, facing the nearest target) while health comes back:
// from empty to `maxHealth` in `timeHealing` seconds, never above it.

#include <string>
#include <string_view>

#include "ai/core/base_state.h"

namespace pavouk {

class HealingState : public BaseState {
public:
    static constexpr std::string_view kTypeName = "HealingState";
    static void describe(TypeBuilder<HealingState>& t);

    bool rotatesTowardTarget = false;
    /// Seconds of a full heal.
    int timeHealing = 3;
    /// The turn-target object made on entry and removed on exit (run time only).
    ObjectRef rotationTarget;

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Healing"; }

    void Init(AIBehaviors& fsm) override;
    bool Reason(AIBehaviors& fsm) override;
    void Action(AIBehaviors& fsm) override;
    void StateEnded(AIBehaviors& fsm) override;
    [[nodiscard]] bool RotatesTowardTarget() const override { return rotatesTowardTarget; }
};

}  // namespace pavouk
