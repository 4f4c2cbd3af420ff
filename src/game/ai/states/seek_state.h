#pragma once
// Heading for an object: the one set in the editor, or else the nearest object carrying
// `seekItemsWithTag`. Once within the threshold the state leaves for `seekTargetReachedState`,
// optionally destroying what it reached.

#include <string>
#include <string_view>

#include "ai/core/base_state.h"

namespace pavouk {

class SeekState : public BaseState {
public:
    static constexpr std::string_view kTypeName = "SeekState";
    static void describe(TypeBuilder<SeekState>& t);

    /// Editor switch; not read.
    bool specifySeekTarget = false;
    /// Tag searched for a target while none is set.
    std::string seekItemsWithTag = "Untagged";
    /// The object sought; stays the target until reached, across visits.
    ObjectRef seekTarget;
    Ref<BaseState> seekTargetReachedState;
    /// Not entered: the tag search always gives a list, possibly empty.
    Ref<BaseState> noSeekTargetFoundState;
    /// Metres; reached strictly below.
    float distanceToTargetThreshold = 0.25f;
    /// Recomputed on entry.
    float sqrDistanceToTargetThreshold = 1;
    bool destroyTargetWhenReached = false;

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Seek"; }

    void Init(AIBehaviors& fsm) override;
    bool Reason(AIBehaviors& fsm) override;
    void Action(AIBehaviors& fsm) override;
    void StateEnded(AIBehaviors& fsm) override;
    /// The target's position (the enemy's own without a target).
    Vec3 GetNextMovement(AIBehaviors& fsm) override;

    [[nodiscard]] virtual float GetSquareDistanceThreshold() const {
        return distanceToTargetThreshold * distanceToTargetThreshold;
    }

private:
    void nearestTagged(SceneObject& o, const Vec3& from, float& best);
};

}  // namespace pavouk
