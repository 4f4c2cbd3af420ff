/*
 * Turns animation requests into cross-fades on the animator looked up in awake, remembering the
 * last record so that repeating it does not restart the fade.
 */
#include "ai/enemy/animator_animation.h"

#include "ai/core/ai_messages.h"
#include "anim/animator.h"

namespace pavouk {

void AnimatorAnimation::describe(TypeBuilder<AnimatorAnimation>& t) {
    t.field("animator", &AnimatorAnimation::animator)
        .field("prevAnim", &AnimatorAnimation::prevAnim)
        .operation(msg::OnAnimationState, &AnimatorAnimation::OnAnimationState);
}

void AnimatorAnimation::awake() {
    animator = Ref<Animator>(getComponent<Animator>());
}

void AnimatorAnimation::OnAnimationState(AIAnimationState* animData) {
    if (!animData) return;
    AIAnimationState* previous = prevAnim.get();
    if (animData == previous) return;
    Animator* a = animator.get();
    // Either record can ask for the fade, the new one through crossFadeIn or the outgoing one
    // through crossFadeOut.
    if (a && (animData->crossFadeIn || (previous && previous->crossFadeOut)))
        a->crossFadeInFixedTime(animData->name, animData->transitionTime);
    // Stored even when no fade was started, so the next request is compared with this record.
    prevAnim = Ref<AIAnimationState>(animData);
}

}  // namespace pavouk
