#pragma once
// Turning into something else: in the first action after entry a copy of `changeInto` is spawned
// where the enemy stands, facing its way, and the enemy is destroyed.

#include <string>
#include <string_view>

#include "ai/core/base_state.h"

namespace pavouk {

class ChangeState : public BaseState {
public:
    static constexpr std::string_view kTypeName = "ChangeState";
    static void describe(TypeBuilder<ChangeState>& t);

    /// The content object the enemy becomes.
    TemplateRef changeInto;

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Change"; }

    void Init(AIBehaviors& fsm) override;
    bool Reason(AIBehaviors& fsm) override;
    void Action(AIBehaviors& fsm) override;
    void StateEnded(AIBehaviors& fsm) override;

private:
    bool changed_ = false;  // the copy is made once, though the enemy lives to the end of the frame
    bool warned_ = false;
};

}  // namespace pavouk
