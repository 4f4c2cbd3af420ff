#pragma once
// Triggers on what the enemy sees and on whether the player sees the enemy.

#include <string>
#include <string_view>

#include "ai/core/base_trigger.h"
#include "core/refs.h"

namespace pavouk {

class Camera;

/// Fires when a tagged object passes the machine's sight test, with the random fall-off toward the
/// edge of the view.
class LineOfSightTrigger : public BaseTrigger {
public:
    static constexpr std::string_view kTypeName = "LineOfSightTrigger";
    static void describe(TypeBuilder<LineOfSightTrigger>& t);

    /// The eye to look from; none: the machine's eye.
    ObjectRef sightTransformOverride;

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Line Of Sight"; }
    bool Evaluate(AIBehaviors& fsm) override;
};

/// Fires once no tagged object has been in sight for `triggerAfterTime` seconds. A glimpse starts
/// the wait again; state changes do not (the wait carries over).
class NoPlayerInSightTrigger : public BaseTrigger {
public:
    static constexpr std::string_view kTypeName = "NoPlayerInSightTrigger";
    static void describe(TypeBuilder<NoPlayerInSightTrigger>& t);

    float triggerAfterTime = 0;  ///< seconds
    /// Game time after which it fires while the wait runs.
    float triggerTime = 0;
    bool timerStarted = false;

    [[nodiscard]] std::string DefaultDisplayName() const override { return "No Player In Sight"; }
    bool Evaluate(AIBehaviors& fsm) override;
};

/// Fires when every tagged object within `maximumCheckDistance` of the eye is hidden behind
/// something (also when none is that near). Hitting the object's own collider counts as hidden.
class IsObstructedFromPlayers : public BaseTrigger {
public:
    static constexpr std::string_view kTypeName = "IsObstructedFromPlayers";
    static void describe(TypeBuilder<IsObstructedFromPlayers>& t);

    float maximumCheckDistance = 100;  ///< metres

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Is Obstructed From Players"; }
    bool Evaluate(AIBehaviors& fsm) override;
};

/// Fires while some part of the enemy is on screen in the main camera and not hidden behind
/// anything but the enemy itself.
class InPlayerViewTrigger : public BaseTrigger {
public:
    static constexpr std::string_view kTypeName = "InPlayerViewTrigger";
    static void describe(TypeBuilder<InPlayerViewTrigger>& t);

    /// When the view box is measured again.
    CachePoint updateViewBounds = CachePoint::OnCreation;
    /// The view box: its centre in the measured object's local space, and its half-sizes.
    Vec3 viewBoundsCenter{0};
    Vec3 viewBoundsExtents{0};

    [[nodiscard]] std::string DefaultDisplayName() const override { return "In Player View"; }

    /// The renderers at or below `root`, boxed together (none: `root`'s position, no size).
    void CalculateViewBounds(const SceneObject& root);

    void awake() override;
    void Init(AIBehaviors& fsm) override;
    bool Evaluate(AIBehaviors& fsm) override;

private:
    Ref<Camera> camera_;
};

}  // namespace pavouk
