/*
 * Moves the enemy toward a point that depends on the flee mode. Init squares the arrival distance
 * and collects the tagged objects; Action asks GetNextMovement for the point and hands it to the
 * machine. In the two target modes GetNextMovement also records the object in currentTarget, which
 * Reason tests for arrival.
 */
#include "ai/states/flee_state.h"

#include <limits>

#include "ai/core/ai_behaviors.h"
#include "ai/states/state_helpers.h"

namespace pavouk {

using ai_states::distanceSquared;
using ai_states::enemyPosition;

void FleeState::describe(TypeBuilder<FleeState>& t) {
    t.base<BaseState>()
        .field("startFleeDistance", &FleeState::startFleeDistance)
        .field("fleeMode", &FleeState::fleeMode)
        .field("fleeTargetTag", &FleeState::fleeTargetTag)
        .field("fleeToTarget", &FleeState::fleeToTarget)
        .field("fleeDirection", &FleeState::fleeDirection)
        .field("directionSeekDistance", &FleeState::directionSeekDistance)
        .field("currentTarget", &FleeState::currentTarget)
        .field("fleeTargetReachedState", &FleeState::fleeTargetReachedState)
        .field("distanceToTargetThreshold", &FleeState::distanceToTargetThreshold)
        .field("sqrDistanceToTargetThreshold", &FleeState::sqrDistanceToTargetThreshold)
        .field("fleeToObjects", &FleeState::fleeToObjects);
}

void FleeState::Init(AIBehaviors& fsm) {
    // Squared once here so that Reason can compare squared distances without a root: a threshold
    // of 3 becomes 9, and an object exactly 3 away is not yet reached.
    sqrDistanceToTargetThreshold = distanceToTargetThreshold * distanceToTargetThreshold;
    fsm.PlayAudio();
    fleeToObjects.clear();
    // The list is a snapshot: objects tagged later are not considered until the state is entered
    // again.
    for (SceneObject* o : world().findObjectsWithTag(fleeTargetTag)) fleeToObjects.emplace_back(o);
}

bool FleeState::Reason(AIBehaviors& fsm) {
    const SceneObject* target = currentTarget.get();
    if (target &&
        distanceSquared(target->transform().position(), enemyPosition(fsm)) < sqrDistanceToTargetThreshold) {
        fsm.ChangeActiveState(fleeTargetReachedState.get());
        // False goes with the change of state just made; true means this state stays.
        return false;
    }
    return true;
}

void FleeState::Action(AIBehaviors& fsm) {
    fsm.MoveAgent(GetNextMovement(fsm), movementSpeed, rotationSpeed, nullptr);
}

void FleeState::StateEnded(AIBehaviors& fsm) {
    (void)fsm;
}

Vec3 FleeState::GetNextMovement(AIBehaviors& fsm) {
    const Vec3 here = enemyPosition(fsm);
    switch (fleeMode) {
        case FleeMode::NearestTaggedObject: {
            const Vec3 from = transform().position();
            SceneObject* nearest = nullptr;
            float best = std::numeric_limits<float>::infinity();
            for (const ObjectRef& r : fleeToObjects) {
                SceneObject* o = r.get();
                // A listed object may be gone since entry, so empty references are passed over.
                if (!o) continue;
                const float d2 = distanceSquared(o->transform().position(), from);
                // Starting from infinity lets the first live object win; on equal distances the
                // earlier one in the list is kept.
                if (d2 < best) {
                    best = d2;
                    nearest = o;
                }
            }
            if (nearest) {
                currentTarget = nearest;
                return nearest->transform().position();
            }
            break;
        }
        case FleeMode::FixedTarget:
            if (SceneObject* target = fleeToTarget.get()) {
                currentTarget = target;
                return target->transform().position();
            }
            // Asked every frame: said once.
            if (!warned_) world().log().warning("Flee To Target isn't set for FleeState");
            warned_ = true;
            break;
        case FleeMode::Direction:
            // The direction is not normalized, so its length scales the distance: (0, 0, 2) with a
            // seek distance of 3 heads for a point 6 ahead.
            return here + fleeDirection * directionSeekDistance;
        case FleeMode::AwayFromNearestPlayer:
            if (const SceneObject* threat = fsm.GetClosestPlayer(finder().GetTransforms()))
                return here + normalizeOrZero(here - threat->transform().position()) * directionSeekDistance;
            break;
    }
    // Reached when the chosen mode found no object to go by; the base state's movement is used
    // instead.
    return BaseState::GetNextMovement(fsm);
}

}  // namespace pavouk
