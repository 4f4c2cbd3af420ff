#pragma once
// Answering a call for help: another enemy's get-help state writes its position into `helpPoint`
// and switches this machine here; the enemy heads there and, once within
// `withinHelpPointDistance`, goes on to `helpPointReachedState`.

#include <string>
#include <string_view>

#include "ai/core/base_state.h"

namespace pavouk {

class HelpState : public BaseState {
public:
    static constexpr std::string_view kTypeName = "HelpState";
    static void describe(TypeBuilder<HelpState>& t);

    /// Metres; reached strictly below.
    float withinHelpPointDistance = 1;
    /// Where help was called from.
    Vec3 helpPoint{0};
    Ref<BaseState> helpPointReachedState;

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Help"; }

    void Init(AIBehaviors& fsm) override;
    bool Reason(AIBehaviors& fsm) override;
    void Action(AIBehaviors& fsm) override;
    void StateEnded(AIBehaviors& fsm) override;
};

}  // namespace pavouk
