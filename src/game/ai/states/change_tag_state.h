#pragma once
// Retagging the enemy on entry (so that others find it, or no longer find it, by tag).

#include <string>
#include <string_view>

#include "ai/core/base_state.h"

namespace pavouk {

class ChangeTagState : public BaseState {
public:
    static constexpr std::string_view kTypeName = "ChangeTagState";
    static void describe(TypeBuilder<ChangeTagState>& t);

    std::string newTag = "Untagged";

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Change Tag"; }

    void Init(AIBehaviors& fsm) override;
    bool Reason(AIBehaviors& fsm) override;
    void Action(AIBehaviors& fsm) override;
    void StateEnded(AIBehaviors& fsm) override;
};

}  // namespace pavouk
