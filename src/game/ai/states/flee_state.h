#pragma once
// Running: to the nearest object tagged `fleeTargetTag`, to a fixed object, along a direction, or
// straight away from the nearest target. Reaching a flee target leads to `fleeTargetReachedState`.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ai/core/base_state.h"

namespace pavouk {

enum class FleeMode { NearestTaggedObject = 0, FixedTarget = 1, Direction = 2, AwayFromNearestPlayer = 3 };

template <>
struct EnumTraits<FleeMode> {
    static constexpr std::array values{
        std::pair{std::string_view("NearestTaggedObject"), FleeMode::NearestTaggedObject},
        std::pair{std::string_view("FixedTarget"), FleeMode::FixedTarget},
        std::pair{std::string_view("Direction"), FleeMode::Direction},
        std::pair{std::string_view("AwayFromNearestPlayer"), FleeMode::AwayFromNearestPlayer}};
};

class FleeState : public BaseState {
public:
    static constexpr std::string_view kTypeName = "FleeState";
    static void describe(TypeBuilder<FleeState>& t);

    /// Not read at run time.
    float startFleeDistance = 5;
    FleeMode fleeMode = FleeMode::AwayFromNearestPlayer;
    std::string fleeTargetTag = "Untagged";
    ObjectRef fleeToTarget;
    Vec3 fleeDirection{0};
    /// How far ahead the point headed for lies, for the two direction modes.
    float directionSeekDistance = 1;
    /// The object fled to (the two target modes).
    ObjectRef currentTarget;
    Ref<BaseState> fleeTargetReachedState;
    /// Metres; reached strictly below.
    float distanceToTargetThreshold = 1;
    /// Recomputed on entry.
    float sqrDistanceToTargetThreshold = 1;
    /// The objects tagged `fleeTargetTag`, found on entry.
    std::vector<ObjectRef> fleeToObjects;

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Flee"; }

    void Init(AIBehaviors& fsm) override;
    bool Reason(AIBehaviors& fsm) override;
    void Action(AIBehaviors& fsm) override;
    void StateEnded(AIBehaviors& fsm) override;
    Vec3 GetNextMovement(AIBehaviors& fsm) override;

private:
    bool warned_ = false;
};

}  // namespace pavouk
