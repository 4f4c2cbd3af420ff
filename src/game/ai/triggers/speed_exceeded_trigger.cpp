/*
 * Measures speed from the positions of tagged objects at successive checks, since it asks the
 * objects for no velocity. Init empties the stored positions and restarts the clock, and each
 * Evaluate compares the present positions with the stored ones. A hit starts a routine that keeps
 * a temporary seek object on the fast one, while a miss moves the clock forward.
 */
#include "ai/triggers/speed_exceeded_trigger.h"

#include "ai/core/ai_behaviors.h"

namespace pavouk {

void SpeedExceededTrigger::describe(TypeBuilder<SpeedExceededTrigger>& t) {
    t.base<BaseTrigger>()
        .field("speedThreshold", &SpeedExceededTrigger::speedThreshold)
        .field("speedObjectsTag", &SpeedExceededTrigger::speedObjectsTag)
        .field("seekObjectTag", &SpeedExceededTrigger::seekObjectTag)
        .field("maxDistanceFromAI", &SpeedExceededTrigger::maxDistanceFromAI)
        .field("keepSeekObjectAliveDuration", &SpeedExceededTrigger::keepSeekObjectAliveDuration)
        .field("previousCheckTime", &SpeedExceededTrigger::previousCheckTime)
        .field("timeTotal", &SpeedExceededTrigger::timeTotal);
}

void SpeedExceededTrigger::Init(AIBehaviors& fsm) {
    (void)fsm;
    gameObjectPreviousPositions.clear();  // keeps its storage: no allocation on every state change
    // The clock must restart with the cleared list, or the first interval would include time spent
    // before this initialisation.
    previousCheckTime = world().time().time;
}

bool SpeedExceededTrigger::Evaluate(AIBehaviors& fsm) {
    (void)fsm;
    const float now = world().time().time;
    SceneObject* target = nullptr;
    if (SpeedExceededForTarget(target, now)) {
        startRoutine(FollowWithSeekObject(ObjectRef(target)));
        return true;
    }
    timeTotal += now - previousCheckTime;
    previousCheckTime = now;
    return false;
}

// The pointer leads into the vector and dies when emplace_back reallocates, so use it before
// adding an entry.
Vec3* SpeedExceededTrigger::previousPositionOf(ObjectHandle object) {
    for (auto& [handle, position] : gameObjectPreviousPositions)
        if (handle == object) return &position;
    return nullptr;
}

bool SpeedExceededTrigger::SpeedExceededForTarget(SceneObject*& target, float time) {
    target = nullptr;
    const Vec3 here = transform().position();
    const float sqrMaxDistance = maxDistanceFromAI * maxDistanceFromAI;
    const float sqrThreshold = speedThreshold * speedThreshold;
    const float elapsed = time - previousCheckTime;
    for (SceneObject* o : world().findObjectsWithTag(speedObjectsTag)) {
        const Vec3 position = o->transform().position();
        Vec3* previous = previousPositionOf(o->handle());
        // No time has passed (a second check in one frame): there is no speed to measure.
        if (previous && elapsed > 0) {
            const Vec3 toAI = position - here;
            if (glm::dot(toAI, toAI) <= sqrMaxDistance) {
                const Vec3 moved = position - *previous;
                // Moving 0.5 m in 0.1 s gives 0.25 / 0.01 = 25, which exceeds a threshold of 4
                // m/s, squared to 16.
                const float sqrSpeed = glm::dot(moved, moved) / (elapsed * elapsed);
                if (sqrSpeed > sqrThreshold) {
                    target = o;
                    return true;
                }
            }
        }
        // Objects out of range are recorded too, so their speed is right once they come near. A
        // first sighting only stores the position and cannot fire.
        if (previous)
            *previous = position;
        else
            gameObjectPreviousPositions.emplace_back(o->handle(), position);
    }
    return false;
}

Routine SpeedExceededTrigger::FollowWithSeekObject(ObjectRef target) {
    SceneObject& seek = world().createObject("Speed Seek Object");
    seek.setTag(seekObjectTag);
    const ObjectRef seekRef(&seek);
    // Removal is scheduled before the loop, so the seek object goes away even when the routine
    // ends early.
    world().destroy(seek, keepSeekObjectAliveDuration);
    const float until = world().time().time + keepSeekObjectAliveDuration;
    while (world().time().time < until) {
        // Either object may be destroyed between frames, so both references are resolved again on
        // each pass. If the fast one is gone, the seek object stays at its last position until its
        // removal.
        SceneObject* s = seekRef.get();
        const SceneObject* fast = target.get();
        if (!s || !fast) co_return;
        s->transform().setPosition(fast->transform().position());
        co_await nextFrame();
    }
}

}  // namespace pavouk
