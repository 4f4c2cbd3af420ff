#pragma once
// Small pieces the concrete states share: where the enemy is and how it stands still.

#include <string>

#include "ai/core/ai_behaviors.h"

namespace pavouk::ai_states {

/// The enemy's own object: the one carrying the machine.
inline SceneObject& enemyObject(AIBehaviors& fsm) {
    return fsm.object();
}

inline Vec3 enemyPosition(AIBehaviors& fsm) {
    return fsm.object().transform().position();
}

/// Speed 0 toward the enemy itself: the agent brakes and the enemy keeps its place.
inline void standStill(AIBehaviors& fsm, float turnSpeed) {
    fsm.MoveAgent(&fsm.object(), 0, turnSpeed);
}

inline float distanceSquared(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

/// The name of a state's first animation record, or an empty text when the slot is empty.
inline const std::string& firstAnimationName(const BaseState& state) {
    static const std::string kNone;
    if (state.animationStates.empty()) return kNone;
    const AIAnimationState* record = state.animationStates.front().get();
    return record ? record->name : kNone;
}

}  // namespace pavouk::ai_states
