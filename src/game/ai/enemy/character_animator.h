#pragma once
// The animation bridge for enemies whose model plays clips: turns the machine's animation records
// into cross-fades on the clip player at or below the enemy's object.

#include <string>
#include <string_view>
#include <unordered_set>

#include "core/world.h"

namespace pavouk {

class Animation;
class AIAnimationState;

class CharacterAnimator : public Component {
public:
    static constexpr std::string_view kTypeName = "CharacterAnimator";
    static void describe(TypeBuilder<CharacterAnimator>& t);

    /// The clip player on this object or below it, found at creation.
    Ref<Animation> anim;
    bool hasAnimationComponent = false;

    /// Plays the record's clip with its wrap mode and speed, cross-fading from whatever plays. The
    /// same record again cross-fades again; the record's fade flags and time are the animator's.
    void OnAnimationState(AIAnimationState* animState);

    void awake() override;

private:
    // Clip names already reported missing: a state asks again every time it is entered.
    std::unordered_set<std::string> warnedMissing_;
};

}  // namespace pavouk
