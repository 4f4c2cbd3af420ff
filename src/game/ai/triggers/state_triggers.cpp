/*
 * Answers yes-or-no questions for the state machine from its current state, the objects the finder
 * returns, or a random draw. The random-state trigger works in two steps that must keep their
 * order: Evaluate stores a pick in `result`, and ChangeToTransitionState then moves the machine to
 * it. The describe functions tie the configurable fields to their string names.
 */
#include "ai/triggers/state_triggers.h"

#include "ai/core/ai_behaviors.h"

namespace pavouk {

void CurrentStateTrigger::describe(TypeBuilder<CurrentStateTrigger>& t) {
    t.base<BaseTrigger>().field("checkState", &CurrentStateTrigger::checkState);
}

bool CurrentStateTrigger::Evaluate(AIBehaviors& fsm) {
    // An unset `checkState` gives false even if the machine has no current state either; two nulls
    // would otherwise compare equal.
    const BaseState* wanted = checkState.get();
    return wanted && fsm.current() == wanted;
}

void ItemCountTrigger::describe(TypeBuilder<ItemCountTrigger>& t) {
    t.base<BaseTrigger>()
        .field("comparisonCondition", &ItemCountTrigger::comparisonCondition)
        .field("itemCount", &ItemCountTrigger::itemCount);
}

bool ItemCountTrigger::CheckCount() {
    // Made signed before comparing: against an unsigned size a negative `itemCount` would turn
    // into a huge number.
    const auto count = static_cast<long long>(finder().GetTransforms().size());
    switch (comparisonCondition) {
        case ComparisonCondition::LessThan:
            return count < itemCount;
        case ComparisonCondition::GreaterThan:
            return count > itemCount;
        case ComparisonCondition::EqualTo:
            return count == itemCount;
    }
    // Reached only by a value outside the three enumerators.
    return false;
}

bool ItemCountTrigger::Evaluate(AIBehaviors& fsm) {
    (void)fsm;
    return CheckCount();
}

bool GroupTrigger::Evaluate(AIBehaviors& fsm) {
    (void)fsm;
    return true;
}

void GoToRandomStateTrigger::describe(TypeBuilder<GoToRandomStateTrigger>& t) {
    t.base<BaseTrigger>()
        .field("states", &GoToRandomStateTrigger::states)
        .field("weights", &GoToRandomStateTrigger::weights)
        .field("result", &GoToRandomStateTrigger::result);
}

void GoToRandomStateTrigger::GetRandomResult(float value, Ref<BaseState>& out) {
    if (states.empty()) {
        // Said once per trigger: it is a content mistake, not news every frame.
        if (!warnedNoStates_) {
            warnedNoStates_ = true;
            world().log().warning("The 'Go To Random State Trigger' requires at least 1 possible state!");
        }
        out = transitionState;
        return;
    }
    float remaining = 1;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const float weight = i < weights.size() ? weights[i] : 0.0f;
        // With weights 0.5, 0.25, 0.25 and value 0.4, the first state leaves 0.5, which is not
        // below 0.4; the second leaves 0.25, which is, so it is picked.
        if (remaining - weight < value) {
            out = states[i];
            return;
        }
        remaining -= weight;
    }
    out = transitionState;
}

bool GoToRandomStateTrigger::Evaluate(AIBehaviors& fsm) {
    (void)fsm;
    GetRandomResult(world().random().value(), result);
    return true;
}

void GoToRandomStateTrigger::ChangeToTransitionState(AIBehaviors& fsm) {
    // An empty pick leaves the machine in the state it is in.
    if (BaseState* next = result.get()) fsm.ChangeActiveState(next);
}

bool InSameLayerTrigger::Evaluate(AIBehaviors& fsm) {
    const int layer = fsm.object().layer();
    for (const ObjectRef& ref : finder().GetTransforms())
        if (const SceneObject* o = ref.get(); o && o->layer() == layer) return true;
    return false;
}

bool TriggerSkeleton::Evaluate(AIBehaviors& fsm) {
    (void)fsm;
    return true;
}

}  // namespace pavouk
