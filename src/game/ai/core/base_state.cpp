/*
 * Runs a state from entry to end. Entry settles the finder before the triggers, because they may
 * borrow it, and both before the state's own Init. In HandleReason a trigger that fires ends the
 * state's turn: Reason is skipped and false goes back to the machine.
 */
#include "ai/core/base_state.h"

#include <algorithm>

#include "ai/core/ai_behaviors.h"
#include "ai/core/base_trigger.h"

namespace pavouk {

void BaseState::describe(TypeBuilder<BaseState>& t) {
    t.base<AIComponent>()
        .field("isEnabled", &BaseState::isEnabled)
        .field("name", &BaseState::name)
        .field("triggers", &BaseState::triggers)
        .field("ownsObjectFinder", &BaseState::ownsObjectFinder)
        .field("objectFinder", &BaseState::objectFinder)
        .field("movementSpeed", &BaseState::movementSpeed)
        .field("rotationSpeed", &BaseState::rotationSpeed)
        .field("animationStatesComponent", &BaseState::animationStatesComponent)
        .field("animationStates", &BaseState::animationStates)
        .field("audioClip", &BaseState::audioClip)
        .field("audioVolume", &BaseState::audioVolume)
        .field("audioPitch", &BaseState::audioPitch)
        .field("audioPitchRandomness", &BaseState::audioPitchRandomness)
        .field("loopAudio", &BaseState::loopAudio);
}

void BaseState::awake() {
    objectFinder.CacheTransforms(world(), CachePoint::OnCreation);
    if (!object().getComponentInParent<AIBehaviors>())
        world().log().warning("AI: ", type().name, " \"", name, "\" on \"", object().name(),
                              "\" has no AIBehaviors on its object or above it; it never runs");
}

void BaseState::InitObjectFinder(AIBehaviors& fsm) {
    ownsObjectFinder = chooseFinder(fsm, objectFinder.useCustomTags);
    if (ownsObjectFinder) objectFinder.CacheTransforms(world(), CachePoint::StateChanged);
}

void BaseState::InitTriggers(AIBehaviors& fsm) {
    // Null entries are skipped. finderOwner() hands on the finder InitObjectFinder just settled
    // on, the state's own or the machine's.
    for (const auto& t : triggers)
        if (BaseTrigger* trigger = t.get()) trigger->HandleInit(fsm, finderOwner());
}

void BaseState::InitState(AIBehaviors& fsm) {
    // Restarting the clock keeps time spent in other states out of the first deltaTime: entered at
    // 10.0 s and first acting at 10.02 s, the state gets 0.02.
    lastActionTime = world().time().time;
    deltaTime = 0;
    InitObjectFinder(fsm);
    InitTriggers(fsm);
    Init(fsm);
    PlayRandomAnimation(fsm);
}

void BaseState::EndState(AIBehaviors& fsm) {
    StateEnded(fsm);
}

bool BaseState::HandleReason(AIBehaviors& fsm) {
    // Comes first so that Reason, and triggers sharing this finder, work on a fresh list when its
    // cache point is EveryFrame.
    finder().CacheTransforms(world(), CachePoint::EveryFrame);
    if (CheckTriggers(fsm)) return false;
    return Reason(fsm);
}

bool BaseState::CheckTriggers(AIBehaviors& fsm) {
    // The first trigger that fires stops the loop, so list order is priority.
    for (const auto& t : triggers)
        if (BaseTrigger* trigger = t.get(); trigger && trigger->HandleEvaluate(fsm)) return true;
    return false;
}

void BaseState::CalculateDeltaTime() {
    const float now = world().time().time;
    // Measured from the previous action, so time that passes without one is added to the next
    // deltaTime.
    deltaTime = now - lastActionTime;
    lastActionTime = now;
}

void BaseState::HandleAction(AIBehaviors& fsm) {
    CalculateDeltaTime();
    Action(fsm);
}

Vec3 BaseState::GetNextMovement(AIBehaviors& fsm) {
    return fsm.transform().position();
}

void BaseState::PlayRandomAnimation(AIBehaviors& fsm) {
    if (animationStates.empty()) return;
    const int count = static_cast<int>(animationStates.size());
    // With 3 entries a random value of 0.5 gives 1.5, hence index 1. The min covers a value of
    // exactly 1, which would give 3, one past the end.
    const int index =
        std::min(static_cast<int>(world().random().value() * static_cast<float>(count)), count - 1);
    fsm.PlayAnimation(animationStates[static_cast<std::size_t>(index)].get());
}

}  // namespace pavouk
