#pragma once
// The attack timed by a state-machine animator: while the animator's current state on
// `animatorLayerIndex` is the state's first animation record, the attack lands when its normalised
// time passes `attackPoint`. It neither moves the enemy nor asks for animations while attacking.

#include <string>
#include <string_view>

#include "ai/states/attack_state.h"

namespace pavouk {

class Animator;

class AnimatorAttackState : public AttackState {
public:
    static constexpr std::string_view kTypeName = "AnimatorAttackState";
    static void describe(TypeBuilder<AnimatorAttackState>& t);

    /// Found at creation below the state object's parent.
    Ref<Animator> animator;
    /// The animator state's time at the previous action, 0–1; 0 on entry.
    float prevNormalizedTime = 0;
    int animatorLayerIndex = 0;

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Animator Attack"; }

    void Init(AIBehaviors& fsm) override;
    void Action(AIBehaviors& fsm) override;

    void awake() override;
};

}  // namespace pavouk
