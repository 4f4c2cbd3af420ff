/*
 * Walks the enemy along a list of points held as object handles, with an index and a direction as
 * the shared route state. Init makes sure there are points and a turn target, then picks the index
 * to continue from. Action asks GetNextMovement for a position to walk to, and that call also
 * steps the index through GetNextPatrolPoint once the point is reached. A Once patrol lets the
 * index run past the end of the list, which Reason takes as the sign to leave.
 */
#include "ai/states/patrol_state.h"

#include <limits>
#include <utility>

#include "ai/core/ai_behaviors.h"
#include "ai/core/ai_messages.h"
#include "ai/states/state_helpers.h"

namespace pavouk {

using ai_states::distanceSquared;
using ai_states::enemyObject;
using ai_states::enemyPosition;

void PatrolState::describe(TypeBuilder<PatrolState>& t) {
    t.base<BaseState>()
        .field("rotationHelper", &PatrolState::rotationHelper)
        .field("patrolPointsGroup", &PatrolState::patrolPointsGroup)
        .field("patrolPoints", &PatrolState::patrolPoints)
        .field("currentPatrolPoint", &PatrolState::currentPatrolPoint)
        .field("patrolDirection", &PatrolState::patrolDirection)
        .field("pointDistanceThreshold", &PatrolState::pointDistanceThreshold)
        .field("previousPosition", &PatrolState::previousPosition)
        .field("useAccurateCornering", &PatrolState::useAccurateCornering)
        .field("corneringError", &PatrolState::corneringError)
        .field("patrolMode", &PatrolState::patrolMode)
        .field("continuePatrolMode", &PatrolState::continuePatrolMode)
        .field("patrolEndedState", &PatrolState::patrolEndedState)
        .operation(msg::GetNextPatrolPoint, &PatrolState::GetNextPatrolPoint);
}

void PatrolState::awake() {
    BaseState::awake();
    previousPosition = transform().position();
    // A state not enabled at creation gathers its points in Init instead, if its list is still
    // empty.
    if (isEnabled) sortPatrolPoints();
}

void PatrolState::collectBelow(SceneObject& parent) {
    // Depth first in the scene's order. Inactive subtrees are left out; activeSelf rather than
    // activeInHierarchy, because at creation the group may not have been activated yet.
    for (SceneObject* child : parent.children()) {
        if (!child->activeSelf()) continue;
        patrolPoints.emplace_back(child);
        collectBelow(*child);
    }
}

void PatrolState::sortPatrolPoints() {
    SceneObject* group = patrolPointsGroup.get();
    // Without a group the list is left alone, so points set by hand survive. With one, the list is
    // rebuilt from scratch.
    if (!group) return;
    patrolPoints.clear();
    collectBelow(*group);
    // Ascending by name: "P1", "P10", "P2".
    const std::size_t n = patrolPoints.size();
    // Names compare as text, so zero-padded numbers such as "P01", "P02", "P10" give the numeric
    // order.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (patrolPoints[j]->name() < patrolPoints[i]->name())
                std::swap(patrolPoints[i], patrolPoints[j]);
}

int PatrolState::nearestPoint(const Vec3& position) const {
    int nearest = 0;
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < patrolPoints.size(); ++i) {
        const SceneObject* point = patrolPoints[i].get();
        if (!point) continue;
        const Vec3 p = point->transform().position();
        // The best squared distance so far serves as the threshold, so it shrinks with each hit.
        // With plain cornering, squared distances 9, 4, 4 select index 1: the comparison is strict
        // and a tie keeps the earlier point. If no point is alive, the result is 0.
        if (CheckIfWithinThreshold(position, p, best)) {
            nearest = static_cast<int>(i);
            best = distanceSquared(p, position);
        }
    }
    return nearest;
}

void PatrolState::Init(AIBehaviors& fsm) {
    SceneObject& enemy = enemyObject(fsm);
    if (!patrolPointsGroup) {
        if (patrolPoints.empty()) {
            world().log().warning("The variable 'patrolPointsGroup' is unassigned for the 'Patrol' state on ",
                                  enemy.name());
            // The enemy becomes its own two points, so the patrol has a valid list but stays where
            // it stands. The list is no longer empty afterwards, so the next entry does not warn
            // again.
            patrolPoints = {ObjectRef(&enemy), ObjectRef(&enemy)};
        }
    } else if (patrolPoints.empty()) {
        sortPatrolPoints();
    }

    // The helper is kept between visits, so it is made again only if the handle has become empty.
    if (!rotationHelper) {
        SceneObject& helper = world().createObject("RotationHelper", &enemy);
        helper.transform().setLocalPosition(Vec3(0, 0, 1));
        rotationHelper = &helper;
    }

    const int count = static_cast<int>(patrolPoints.size());
    // Only Reset restores the direction. The other modes can resume with -1 when a back-and-forth
    // patrol was left on its way back.
    switch (continuePatrolMode) {
        case ContinuePatrolMode::Reset:
            currentPatrolPoint = 0;
            patrolDirection = 1;
            break;
        case ContinuePatrolMode::ContinuePrevious:
            break;
        case ContinuePatrolMode::NearestNode:
            currentPatrolPoint = nearestPoint(enemyPosition(fsm));
            break;
        case ContinuePatrolMode::NearestNextNode:
            currentPatrolPoint = nearestPoint(enemyPosition(fsm)) + 1;
            // With four points and the last one nearest, 3 + 1 gives 4, which wraps to 0.
            if (currentPatrolPoint >= count) currentPatrolPoint = 0;
            break;
        case ContinuePatrolMode::Random:
            currentPatrolPoint = world().random().range(0, count);
            break;
    }

    fsm.RotateAgent(rotationHelper.get(), rotationSpeed);
    fsm.PlayAudio();
}

bool PatrolState::Reason(AIBehaviors& fsm) {
    if (patrolMode == PatrolMode::Once && currentPatrolPoint >= static_cast<int>(patrolPoints.size())) {
        // Rewound before leaving, or a later entry with ContinuePrevious would find the index past
        // the end and finish at once.
        currentPatrolPoint = 0;
        fsm.ChangeActiveState(patrolEndedState.get());
        return false;
    }
    return true;
}

void PatrolState::Action(AIBehaviors& fsm) {
    fsm.MoveAgent(GetNextMovement(fsm), movementSpeed, rotationSpeed, nullptr);
}

void PatrolState::StateEnded(AIBehaviors& fsm) {
    (void)fsm;
}

// More than a query: a call may advance the patrol, so a second call in the same frame can step
// past another point.
Vec3 PatrolState::GetNextMovement(AIBehaviors& fsm) {
    if (patrolPoints.empty()) return BaseState::GetNextMovement(fsm);
    const Vec3 here = enemyPosition(fsm);
    // A point destroyed since counts as reached at once, so the patrol walks on to the next.
    const SceneObject* point = GetCurrentPatrolTarget();
    const Vec3 target = point ? point->transform().position() : here;
    // Both sides are squared: a threshold of 0.5 becomes 0.25, and a point 0.4 away, squared 0.16,
    // is reached.
    if (CheckIfWithinThreshold(here, target, GetSquarePointDistanceThreshold(pointDistanceThreshold)))
        GetNextPatrolPoint();
    return target;
}

bool PatrolState::CheckIfWithinThreshold(const Vec3& currentPosition, const Vec3& destination,
                                         float sqrDistanceThreshold) const {
    const float d2 = distanceSquared(destination, currentPosition);
    if (!(d2 < sqrDistanceThreshold)) return false;
    if (!useAccurateCornering) return true;
    // Reached only while walking on would take the enemy farther from the point.
    const Vec3 predicted = currentPosition + transform().forward() * world().time().deltaTime *
                                                 movementSpeed * static_cast<float>(corneringError);
    return d2 < distanceSquared(destination, predicted);
}

void PatrolState::GetNextPatrolPoint() {
    const int count = static_cast<int>(patrolPoints.size());
    currentPatrolPoint += patrolDirection;
    switch (patrolMode) {
        case PatrolMode::Loop:
            // The remainder of a negative number is negative in C++, hence the added count: with
            // four points, -1 becomes 3 and 4 becomes 0.
            if (count > 0) currentPatrolPoint = ((currentPatrolPoint % count) + count) % count;
            break;
        case PatrolMode::PingPong:
            // Each end is targeted once more when the direction turns (already reached, it is left
            // the next frame).
            if (patrolDirection > 0 && currentPatrolPoint >= count) {
                // Three points are targeted in the order 0, 1, 2, 2, 1, 0, 0, 1.
                currentPatrolPoint = count - 1;
                patrolDirection = -1;
            } else if (patrolDirection < 0 && currentPatrolPoint < 0) {
                currentPatrolPoint = 0;
                patrolDirection = 1;
            }
            break;
        case PatrolMode::Random:
            if (count >= 2) {
                const int stepped = currentPatrolPoint;
                do {
                    currentPatrolPoint = world().random().range(0, count);
                } while (currentPatrolPoint == stepped);
            }
            break;
        case PatrolMode::Once:
            break;
    }
}

void PatrolState::ResetPatrol() {
    currentPatrolPoint = 0;
    patrolDirection = 1;
    GetNextPatrolPoint();
}

void PatrolState::SetPatrolPoints(SceneObject* group) {
    if (!group) {
        patrolPointsGroup.reset();
        patrolPoints.clear();
        return;
    }
    // Set before sorting, which reads the group from this field.
    patrolPointsGroup = group;
    sortPatrolPoints();
    ResetPatrol();
}

void PatrolState::SetPatrolPoints(const std::vector<ObjectRef>& points) {
    if (points.size() < 2) {
        world().log().warning("In order to set patrol points, the array must contain at least two points");
        return;
    }
    // The group field keeps its value, but Init gathers from it only when the list is empty, so
    // these points stay in use.
    patrolPoints = points;
    ResetPatrol();
}

SceneObject* PatrolState::GetCurrentPatrolTarget() const {
    // A Once patrol that has run out gives nullptr here, and so does a point whose object is gone;
    // GetNextMovement treats both alike.
    if (currentPatrolPoint < 0 || currentPatrolPoint >= static_cast<int>(patrolPoints.size())) return nullptr;
    return patrolPoints[static_cast<std::size_t>(currentPatrolPoint)].get();
}

}  // namespace pavouk
