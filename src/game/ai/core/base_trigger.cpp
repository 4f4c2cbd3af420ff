/*
 * Evaluates a tree of conditions and changes the machine's state when one holds. Initialisation
 * runs from parent to children, each trigger passing on the finder it uses. Evaluation takes the
 * same path, but transitions are made on the way back up.
 */
#include "ai/core/base_trigger.h"

#include "ai/core/ai_behaviors.h"
#include "ai/core/base_state.h"

namespace pavouk {

void BaseTrigger::describe(TypeBuilder<BaseTrigger>& t) {
    t.base<AIComponent>()
        .field("transitionState", &BaseTrigger::transitionState)
        .field("subTriggers", &BaseTrigger::subTriggers)
        .field("ownsObjectFinder", &BaseTrigger::ownsObjectFinder)
        .field("objectFinder", &BaseTrigger::objectFinder)
        .field("invertResult", &BaseTrigger::invertResult);
}

void BaseTrigger::awake() {
    objectFinder.CacheTransforms(world(), CachePoint::OnCreation);
    for (const auto& s : subTriggers)
        if (BaseTrigger* sub = s.get()) sub->parentTrigger = Ref<BaseTrigger>(this);
    if (!object().getComponentInParent<AIBehaviors>())
        world().log().warning("AI: ", type().name, " on \"", object().name(),
                              "\" has no AIBehaviors on its object or above it; it never fires");
}

void BaseTrigger::HandleInit(AIBehaviors& fsm, AIComponent& parentFinderOwner) {
    ownsObjectFinder = chooseFinder(parentFinderOwner, objectFinder.useCustomTags);
    // Going through finder() also refreshes a borrowed finder whose cache point is StateChanged,
    // before Init can read it.
    finder().CacheTransforms(world(), CachePoint::StateChanged);
    Init(fsm);
    for (const auto& s : subTriggers)
        if (BaseTrigger* sub = s.get()) sub->HandleInit(fsm, finderOwner());
}

bool BaseTrigger::HandleEvaluate(AIBehaviors& fsm) {
    const bool invert = CanInvertResult() && invertResult;
    bool result = false;
    // Comparing with invert acts as an exclusive or: when inverted, a false Evaluate passes. A
    // disabled trigger yields false even when inverted.
    if (enabled() && Evaluate(fsm) != invert) result = CheckSubTriggers(fsm);
    // Placed after Evaluate, so a trigger's own EveryFrame finder gathers the list for its next
    // evaluation. This happens even when the trigger is disabled or its condition failed.
    finder().CacheTransforms(world(), CachePoint::EveryFrame);
    if (result) {
        OnTriggered();
        if (fsm.tracing()) fsm.traceTrigger(*this);
        ChangeToTransitionState(fsm);
    }
    return result;
}

bool BaseTrigger::CheckSubTriggers(AIBehaviors& fsm) {
    if (subTriggers.empty()) return true;
    // A sub-trigger runs its whole HandleEvaluate, so it makes its own transition before the
    // parent does. Later siblings are not evaluated once one has fired.
    for (const auto& s : subTriggers)
        if (BaseTrigger* sub = s.get(); sub && sub->HandleEvaluate(fsm)) return true;
    return false;
}

void BaseTrigger::AddSubTrigger(BaseTrigger& trigger) {
    subTriggers.emplace_back(&trigger);
    trigger.parentTrigger = Ref<BaseTrigger>(this);
}

void BaseTrigger::ChangeToTransitionState(AIBehaviors& fsm) {
    fsm.ChangeActiveState(transitionState.get());
}

}  // namespace pavouk
