#pragma once
// Standing in place. On entry the enemy gets a turn target one metre ahead ("RotationTarget"), so it
// keeps facing the way it faced; with `rotatesTowardTarget` it turns to face the nearest target of
// its finder instead.

#include <string>
#include <string_view>

#include "ai/core/base_state.h"

namespace pavouk {

class IdleState : public BaseState {
public:
    static constexpr std::string_view kTypeName = "IdleState";
    static void describe(TypeBuilder<IdleState>& t);

    /// Face the nearest target every frame.
    bool rotatesTowardTarget = false;
    /// The turn-target object made on entry and removed on exit (run time only).
    ObjectRef rotationTarget;

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Idle"; }

    void Init(AIBehaviors& fsm) override;
    bool Reason(AIBehaviors& fsm) override;
    void Action(AIBehaviors& fsm) override;
    void StateEnded(AIBehaviors& fsm) override;
    [[nodiscard]] bool RotatesTowardTarget() const override { return rotatesTowardTarget; }
};

namespace ai_states {
/// Makes "RotationTarget" one metre ahead of the enemy, as its child, and makes it the turn target.
ObjectRef createRotationTarget(AIBehaviors& fsm, float turnSpeed);
/// The idle facing: toward the nearest target of `finder` with `rotatesTowardTarget`, else standing.
void faceOrStand(AIBehaviors& fsm, TaggedObjectFinder& finder, bool rotatesTowardTarget, float turnSpeed);
}  // namespace ai_states

}  // namespace pavouk
