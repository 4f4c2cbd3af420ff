#pragma once
// A trigger that notices something moving fast near the enemy (a running player, a thrown object)
// and leaves a short-lived seek object on it for a seek state to chase.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ai/core/base_trigger.h"
#include "core/routine.h"

namespace pavouk {

/// Fires when an object tagged `speedObjectsTag` within `maxDistanceFromAI` of the trigger moved
/// faster than `speedThreshold` since the last check. Then a "Speed Seek Object" tagged
/// `seekObjectTag` follows the fast object for `keepSeekObjectAliveDuration` seconds.
class SpeedExceededTrigger : public BaseTrigger {
public:
    static constexpr std::string_view kTypeName = "SpeedExceededTrigger";
    static void describe(TypeBuilder<SpeedExceededTrigger>& t);

    float speedThreshold = 1;  ///< m/s
    std::string speedObjectsTag = "Untagged";
    std::string seekObjectTag = "Untagged";
    float maxDistanceFromAI = 10;            ///< metres
    float keepSeekObjectAliveDuration = 10;  ///< seconds
    /// Where each watched object was at the last check (emptied at every initialisation).
    std::vector<std::pair<ObjectHandle, Vec3>> gameObjectPreviousPositions;
    /// Game time of the last check that found nothing.
    float previousCheckTime = 0;
    /// Seconds of checks that found nothing, summed (a diagnostic).
    float timeTotal = 0;

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Speed Exceeded"; }

    /// The first watched object faster than the threshold, recording the others' positions on the
    /// way; false (and `target` null) when none is.
    bool SpeedExceededForTarget(SceneObject*& target, float time);

    void Init(AIBehaviors& fsm) override;
    bool Evaluate(AIBehaviors& fsm) override;

private:
    Routine FollowWithSeekObject(ObjectRef target);
    Vec3* previousPositionOf(ObjectHandle object);
};

}  // namespace pavouk
