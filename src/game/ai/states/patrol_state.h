#pragma once
// Walking a route of patrol points: the children of a group object sorted by name, or a list set in
// the editor. The route is walked in a loop, back and forth, once, or at random; on each entry the
// state picks where to continue (from the start, where it left off, or near the enemy).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ai/core/base_state.h"

namespace pavouk {

/// How the route is walked.
enum class PatrolMode { Once = 0, Loop = 1, PingPong = 2, Random = 3 };

/// Where a patrol continues when the state is entered again.
enum class ContinuePatrolMode {
    Reset = 0,
    ContinuePrevious = 1,
    NearestNode = 2,
    NearestNextNode = 3,
    Random = 4
};

template <>
struct EnumTraits<PatrolMode> {
    static constexpr std::array values{std::pair{std::string_view("Once"), PatrolMode::Once},
                                       std::pair{std::string_view("Loop"), PatrolMode::Loop},
                                       std::pair{std::string_view("PingPong"), PatrolMode::PingPong},
                                       std::pair{std::string_view("Random"), PatrolMode::Random}};
};

template <>
struct EnumTraits<ContinuePatrolMode> {
    static constexpr std::array values{
        std::pair{std::string_view("Reset"), ContinuePatrolMode::Reset},
        std::pair{std::string_view("ContinuePrevious"), ContinuePatrolMode::ContinuePrevious},
        std::pair{std::string_view("NearestNode"), ContinuePatrolMode::NearestNode},
        std::pair{std::string_view("NearestNextNode"), ContinuePatrolMode::NearestNextNode},
        std::pair{std::string_view("Random"), ContinuePatrolMode::Random}};
};

class PatrolState : public BaseState {
public:
    static constexpr std::string_view kTypeName = "PatrolState";
    static void describe(TypeBuilder<PatrolState>& t);

    /// Child of the enemy one metre ahead of it, made on first entry: the turn target while patrolling.
    ObjectRef rotationHelper;
    /// Parent of the patrol points (all objects below it, sorted by name).
    ObjectRef patrolPointsGroup;
    /// The points in visiting order.
    std::vector<ObjectRef> patrolPoints;
    /// Index of the point being approached.
    int currentPatrolPoint = 0;
    /// +1 or -1 (back and forth).
    int patrolDirection = 1;
    /// A point counts as reached within this distance, metres.
    float pointDistanceThreshold = 0.5f;
    /// Where the state's object stood at creation.
    Vec3 previousPosition{0};
    /// Count a point as reached only at the closest approach.
    bool useAccurateCornering = false;
    /// Look-ahead of the accurate cornering, in frames.
    int corneringError = 10;
    PatrolMode patrolMode = PatrolMode::Loop;
    ContinuePatrolMode continuePatrolMode = ContinuePatrolMode::NearestNextNode;
    /// Entered when a Once patrol runs past its last point.
    Ref<BaseState> patrolEndedState;

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Patrol"; }

    void Init(AIBehaviors& fsm) override;
    bool Reason(AIBehaviors& fsm) override;
    void Action(AIBehaviors& fsm) override;
    void StateEnded(AIBehaviors& fsm) override;
    /// The current point's position; advances to the next point once it is reached (the new one is
    /// approached from the next frame on).
    Vec3 GetNextMovement(AIBehaviors& fsm) override;

    /// Patrol the points below `group` (none: no points at all).
    virtual void SetPatrolPoints(SceneObject* group);
    /// Patrol these points; fewer than two are refused and the old points kept.
    virtual void SetPatrolPoints(const std::vector<ObjectRef>& points);
    /// Back to the start, heading for the point after the first.
    void ResetPatrol();
    /// Steps to the next point by the patrol mode. Also the "GetNextPatrolPoint" message.
    void GetNextPatrolPoint();
    /// The point being approached, or nullptr when the index lies outside the list.
    [[nodiscard]] SceneObject* GetCurrentPatrolTarget() const;
    [[nodiscard]] virtual float GetSquarePointDistanceThreshold(float threshold) const {
        return threshold * threshold;
    }
    /// Whether `destination` counts as reached from `currentPosition`.
    [[nodiscard]] virtual bool CheckIfWithinThreshold(const Vec3& currentPosition, const Vec3& destination,
                                                      float sqrDistanceThreshold) const;

    void awake() override;

private:
    void sortPatrolPoints();
    void collectBelow(SceneObject& parent);
    [[nodiscard]] int nearestPoint(const Vec3& position) const;
};

}  // namespace pavouk
