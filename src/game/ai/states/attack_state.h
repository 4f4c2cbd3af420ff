#pragma once
// Attacking the nearest target: the enemy moves (or stands) and turns toward it while its attack
// animation plays; once per cycle of the animation, at `attackPoint`, the attack message (normally
// "MeleeAttack") goes to `scriptWithAttackMethod` with an AttackData, and a cooldown starts. After
// `attacksBeforeReload` attacks the state leaves for `reloadState`.

#include <string>
#include <string_view>

#include "ai/core/attack_data.h"
#include "ai/states/cooldownable_state.h"

namespace pavouk {

class Animation;
class SkinnedMeshRenderer;

class AttackState : public CooldownableState {
public:
    static constexpr std::string_view kTypeName = "AttackState";
    static void describe(TypeBuilder<AttackState>& t);

    /// Damage of one attack (scaled by the difficulty).
    float attackDamage = 10;
    /// The clip whose length is one attack cycle.
    std::string attackAnimName;
    /// Where in the cycle (0–1) the attack lands.
    float attackPoint = 0.5f;
    /// Editor field; not read.
    float animAttackTime = 0;
    /// Keep moving as the previous state did while attacking.
    bool inheritPreviousStateMovement = false;
    /// Receiver of the attack message.
    Ref<Component> scriptWithAttackMethod;
    /// The attack message's name.
    std::string methodName;
    /// The clip player on the enemy or below it, found on entry.
    Ref<Animation> attackAnimation;
    /// Seconds of one cycle: the length of `attackAnimName`, 1 without it.
    float animationLength = 1;
    /// Position in the cycle, 0–1.
    float curAnimPosition = 0;
    float previousSamplePosition = 0;
    int attacksBeforeReload = 10;
    int attackCount = 0;
    Ref<BaseState> reloadState;
    /// The first skinned mesh below the enemy's root, for the visibility test; found at creation.
    Ref<SkinnedMeshRenderer> skinnedMeshRenderer;

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Attack"; }

    void Init(AIBehaviors& fsm) override;
    bool Reason(AIBehaviors& fsm) override;
    void Action(AIBehaviors& fsm) override;
    void StateEnded(AIBehaviors& fsm) override;
    [[nodiscard]] bool RotatesTowardTarget() const override { return true; }

    /// Not used by the game.
    [[nodiscard]] virtual float GetThresholdMultiplier() const { return 1; }
    /// One attack at `target` (may be none): the message, the sound, the reload count.
    virtual void Attack(AIBehaviors& fsm, SceneObject* target);

    void awake() override;
};

}  // namespace pavouk
