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

void SeekState::nearestTagged(SceneObject& o, const Vec3& from, float& best) {
    // Walked by hand rather than through a search that builds a list: this runs every frame while
    // nothing is found.
    if (!o.activeInHierarchy()) return;
    if (o.compareTag(seekItemsWithTag)) {
        const float d2 = distanceSquared(o.transform().position(), from);
        if (d2 < best) {
            best = d2;
            seekTarget = &o;
        }
    }
    for (SceneObject* child : o.children()) nearestTagged(*child, from, best);
}

void SeekState::Init(AIBehaviors& fsm) {
    sqrDistanceToTargetThreshold = GetSquareDistanceThreshold();
    fsm.PlayAudio();
}

bool SeekState::Reason(AIBehaviors& fsm) {
    const Vec3 here = enemyPosition(fsm);
    SceneObject* target = seekTarget.get();
    if (!target) {
        // The nearest active object with the tag; the earlier one in scene order wins a tie.
        float best = std::numeric_limits<float>::infinity();
        for (SceneObject* root : world().roots()) nearestTagged(*root, here, best);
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
    // The target looked up once a frame, not once to test it and again for where it is.
    if (const SceneObject* target = seekTarget.get())
        fsm.MoveAgent(target->transform().position(), movementSpeed, rotationSpeed, nullptr);
}

void SeekState::StateEnded(AIBehaviors& fsm) {
    (void)fsm;
}

Vec3 SeekState::GetNextMovement(AIBehaviors& fsm) {
    if (const SceneObject* target = seekTarget.get()) return target->transform().position();
    return BaseState::GetNextMovement(fsm);
}

}  // namespace pavouk
