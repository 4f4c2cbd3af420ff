#pragma once
// Calling for help: on entry every enemy tagged `helpTag` within `helpRadius` that has a help state
// is sent to this enemy's position; then the state sound, "OnGetHelp" to the enemy's own object and
// a cooldown.

#include <string>
#include <string_view>
#include <vector>

#include "ai/states/cooldownable_state.h"

namespace pavouk {

class GetHelpState : public CooldownableState {
public:
    static constexpr std::string_view kTypeName = "GetHelpState";
    static void describe(TypeBuilder<GetHelpState>& t);

    /// Metres; helpers strictly within it are called.
    float helpRadius = 30;
    std::string helpTag = "Untagged";

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Get Help"; }

    void Init(AIBehaviors& fsm) override;
    bool Reason(AIBehaviors& fsm) override;
    void Action(AIBehaviors& fsm) override;
    void StateEnded(AIBehaviors& fsm) override;

    /// Every active object tagged `helpTag`.
    [[nodiscard]] virtual std::vector<SceneObject*> GetPotentialHelpers() const;
    /// Sends `otherMachine` to `helpPoint` through its first help state; nothing without one.
    void HelpAnotherFSM(const Vec3& helpPoint, AIBehaviors& otherMachine);
};

}  // namespace pavouk
