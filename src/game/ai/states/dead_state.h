#pragma once
// The end: the enemy stops where it is and, with `destroyAfterTime` above 0, its whole object is
// destroyed that many seconds after entry (0: the body stays).

#include <string>
#include <string_view>

#include "ai/core/base_state.h"

namespace pavouk {

class DeadState : public BaseState {
public:
    static constexpr std::string_view kTypeName = "DeadState";
    static void describe(TypeBuilder<DeadState>& t);

    /// Seconds after entry until the body goes; 0 keeps it.
    float destroyAfterTime = 0;
    bool destroyThis = false;
    /// Game time at which the body goes.
    float destroyTime = 0;

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Dead"; }

    void Init(AIBehaviors& fsm) override;
    bool Reason(AIBehaviors& fsm) override;
    void Action(AIBehaviors& fsm) override;
    void StateEnded(AIBehaviors& fsm) override;
};

}  // namespace pavouk
