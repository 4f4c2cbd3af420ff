#pragma once
// The animation bridge for enemies driven by a state-machine animator: the animator's own
// parameters and transitions do most of the work; a record only forces a blend when it asks for one
// (fade in), or when the record before it asked to be faded out of.

#include <string_view>

#include "ai/core/ai_animation_state.h"
#include "core/world.h"

namespace pavouk {

class Animator;

class AnimatorAnimation : public Component {
public:
    static constexpr std::string_view kTypeName = "AnimatorAnimation";
    static void describe(TypeBuilder<AnimatorAnimation>& t);

    /// The animator on this object, found at creation.
    Ref<Animator> animator;
    /// The last record applied; none at first.
    Ref<AIAnimationState> prevAnim;

    /// Blends to the record's state over its transition time when it differs from the last one and
    /// either it fades in or the last one fades out; remembers it either way.
    void OnAnimationState(AIAnimationState* animData);

    void awake() override;
};

}  // namespace pavouk
