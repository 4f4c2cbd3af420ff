#pragma once
// Animation records: what a state asks the animation bridge to play. One AIAnimationState component
// per animation (usually grouped on one child object); AIAnimationStates on the enemy lists them.

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "anim/wrap_mode.h"
#include "core/world.h"

namespace pavouk {

class AIAnimationState : public Component {
public:
    static constexpr std::string_view kTypeName = "AIAnimationState";
    static void describe(TypeBuilder<AIAnimationState>& t);

    /// The clip or animator-state name.
    std::string name = "Untitled";
    int startFrame = 0;  ///< not read at run time
    int endFrame = 0;    ///< not read at run time
    float speed = 1;
    WrapMode animationWrapMode = WrapMode::Loop;
    bool crossFadeIn = false;
    bool crossFadeOut = false;
    float transitionTime = 0.2f;
};

/// The animation records of an enemy, with a lookup by name that caches its hits.
class AIAnimationStates : public Component {
public:
    static constexpr std::string_view kTypeName = "AIAnimationStates";
    static void describe(TypeBuilder<AIAnimationStates>& t);

    std::vector<Ref<AIAnimationState>> states;

    void awake() override;
    /// The first record called `name`, or nullptr (a miss is not cached, so it is looked up again).
    AIAnimationState* GetStateWithName(const std::string& name);

private:
    std::unordered_map<std::string, Ref<AIAnimationState>> byName_;
};

}  // namespace pavouk
