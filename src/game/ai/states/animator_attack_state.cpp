/*
 * Times an attack by the Animator's own clock instead of the clip position AttackState keeps. Each
 * Action samples the current animator state, compares the sample with the previous one and, when
 * attackPoint lies between them, starts the cooldown and calls the inherited Attack.
 */
#include "ai/states/animator_attack_state.h"

#include <cmath>

#include "ai/core/ai_behaviors.h"
#include "ai/states/state_helpers.h"
#include "anim/animator.h"

namespace pavouk {

void AnimatorAttackState::describe(TypeBuilder<AnimatorAttackState>& t) {
    t.base<AttackState>()
        .field("animator", &AnimatorAttackState::animator)
        .field("prevNormalizedTime", &AnimatorAttackState::prevNormalizedTime)
        .field("animatorLayerIndex", &AnimatorAttackState::animatorLayerIndex);
}

void AnimatorAttackState::awake() {
    AttackState::awake();
    SceneObject* parent = object().parent();
    // Searching from the parent also finds an Animator on a sibling of the state object.
    animator = (parent ? *parent : object()).getComponentInChildren<Animator>();
    if (!animator)
        world().log().warning("An Animator component must be attached when using the ", type().name);
}

void AnimatorAttackState::Init(AIBehaviors& fsm) {
    // A leftover time from the last visit, say 0.8, would hide the first pass over an attackPoint
    // of 0.5.
    prevNormalizedTime = 0;
    AttackState::Init(fsm);
}

void AnimatorAttackState::Action(AIBehaviors& fsm) {
    const Animator* a = animator.get();
    if (!a) return;
    const std::string& attackName = ai_states::firstAnimationName(*this);
    if (attackName.empty()) return;
    const AnimatorStateInfo info = a->currentStateInfo(animatorLayerIndex);
    // Until the animator has reached the attack state its time belongs to another animation, so it
    // is neither compared nor stored.
    if (!info.isName(attackName)) return;

    // Normalised time keeps counting over loops: 2.4 means the third round at 0.4.
    const float t = std::fmod(info.normalizedTime, 1.0f);
    // Passing the point means reaching it from below: a round sampled exactly on the point (frame
    // times that divide the round evenly) still attacks, once.
    if (prevNormalizedTime < attackPoint && attackPoint <= t && scriptWithAttackMethod) {
        TriggerCooldown();
        Attack(fsm, fsm.GetClosestPlayerWithinSight(finder().GetTransforms()));
    }
    prevNormalizedTime = t;
}

}  // namespace pavouk
