/*
 * Turns animation records into cross-fades on a clip player. awake looks for that player once and
 * stores it in anim; OnAnimationState then works through the stored reference and does not search
 * again.
 */
#include "ai/enemy/character_animator.h"

#include "ai/core/ai_animation_state.h"
#include "ai/core/ai_messages.h"
#include "anim/animation.h"

namespace pavouk {

void CharacterAnimator::describe(TypeBuilder<CharacterAnimator>& t) {
    t.field("anim", &CharacterAnimator::anim)
        .field("hasAnimationComponent", &CharacterAnimator::hasAnimationComponent)
        .operation(msg::OnAnimationState, &CharacterAnimator::OnAnimationState);
}

void CharacterAnimator::awake() {
    Animation* player = object().getComponentInChildren<Animation>();
    anim = Ref<Animation>(player);
    hasAnimationComponent = player != nullptr;
    if (!player)
        world().log().warning("No animation component found for the '", object().name(),
                              "' object or child objects");
}

void CharacterAnimator::OnAnimationState(AIAnimationState* animState) {
    Animation* player = anim.get();
    if (!player || !animState) return;
    AnimationState* clip = player->state(animState->name);
    if (!clip) {
        // insert reports true only for a name not yet in the set, so each missing clip is logged
        // once per component.
        if (warnedMissing_.insert(animState->name).second)
            world().log().warning("The animation state \"", animState->name, "\" couldn't be found.");
        return;
    }
    // Wrap mode and speed are set before the fade begins, so the clip blends in with this record's
    // settings.
    clip->wrapMode = animState->animationWrapMode;
    clip->speed = animState->speed;
    player->crossFade(animState->name, Animation::kDefaultFadeLength);
}

}  // namespace pavouk
