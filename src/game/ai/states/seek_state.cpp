#include "ai/states/seek_state.h"

#include <limits>

#include "ai/core/ai_behaviors.h"
#include "ai/states/state_helpers.h"

namespace pavouk {

using ai_states::distanceSquared;
using ai_states::enemyPosition;

void SeekState::describe(TypeBuilder<SeekState>& t) {
    t.base<BaseState>()
        .field("specifySeekTarget", &SeekState::specifySeekTarget)
        .field("seekItemsWithTag", &SeekState::seekItemsWithTag)
        .field("seekTarget", &SeekState::seekTarget)
        .field("seekTargetReachedState", &SeekState::seekTargetReachedState)
        .field("noSeekTargetFoundState", &SeekState::noSeekTargetFoundState)
        .field("distanceToTargetThreshold", &SeekState::distanceToTargetThreshold)
        .field("sqrDistanceToTargetThreshold", &SeekState::sqrDistanceToTargetThreshold)
        .field("destroyTargetWhenReached", &SeekState::destroyTargetWhenReached);
}

void SeekState::Init(AIBehaviors& fsm) {
    sqrDistanceToTargetThreshold = GetSquareDistanceThreshold();
    fsm.PlayAudio();
}

bool SeekState::Reason(AIBehaviors& fsm) {
    const Vec3 here = enemyPosition(fsm);
    SceneObject* target = seekTarget.get();
    if (!target) {
        // The nearest active object with the tag; the earlier one wins a tie. Walked in place, as
        // this runs every frame while nothing is found.
        float best = std::numeric_limits<float>::infinity();
        world().forEachObject([&](SceneObject& o) {
            if (!o.activeInHierarchy() || !o.compareTag(seekItemsWithTag)) return;
            const float d2 = distanceSquared(o.transform().position(), here);
            if (d2 < best) {
                best = d2;
                seekTarget = &o;
            }
        });
        return true;
    }
    if (distanceSquared(target->transform().position(), here) < sqrDistanceToTargetThreshold) {
        if (destroyTargetWhenReached) world().destroy(*target);
        fsm.ChangeActiveState(seekTargetReachedState.get());
        return false;
    }
    return true;
}

void SeekState::Action(AIBehaviors& fsm) {
    if (seekTarget) fsm.MoveAgent(GetNextMovement(fsm), movementSpeed, rotationSpeed, nullptr);
}

void SeekState::StateEnded(AIBehaviors& fsm) {
    (void)fsm;
}

Vec3 SeekState::GetNextMovement(AIBehaviors& fsm) {
    if (const SceneObject* target = seekTarget.get()) return target->transform().position();
    return BaseState::GetNextMovement(fsm);
}

}  // namespace pavouk
