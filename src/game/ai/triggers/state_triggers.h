#pragma once
// Triggers about the machine itself and the bookkeeping ones: the current state, a weighted random
// state, a count of tagged objects, the layer of the tagged objects, and the two that always hold
// (a container for sub-triggers and the empty template for new triggers).

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ai/core/base_trigger.h"

namespace pavouk {

/// Fires while the machine's current state is `checkState`.
class CurrentStateTrigger : public BaseTrigger {
public:
    static constexpr std::string_view kTypeName = "CurrentStateTrigger";
    static void describe(TypeBuilder<CurrentStateTrigger>& t);

    Ref<BaseState> checkState;

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Current State"; }
    bool Evaluate(AIBehaviors& fsm) override;
};

/// How ItemCountTrigger compares the number of tagged objects with `itemCount`.
enum class ComparisonCondition { LessThan = 0, GreaterThan = 1, EqualTo = 2 };

template <>
struct EnumTraits<ComparisonCondition> {
    static constexpr std::array values{
        std::pair{std::string_view("LessThan"), ComparisonCondition::LessThan},
        std::pair{std::string_view("GreaterThan"), ComparisonCondition::GreaterThan},
        std::pair{std::string_view("EqualTo"), ComparisonCondition::EqualTo}};
};

/// Fires when the number of tagged objects compares with `itemCount` as configured.
class ItemCountTrigger : public BaseTrigger {
public:
    static constexpr std::string_view kTypeName = "ItemCountTrigger";
    static void describe(TypeBuilder<ItemCountTrigger>& t);

    ComparisonCondition comparisonCondition = ComparisonCondition::LessThan;
    int itemCount = 1;

    [[nodiscard]] bool CheckCount();
    bool Evaluate(AIBehaviors& fsm) override;
};

/// Always holds: a container whose sub-triggers decide (it fires when any of them does).
class GroupTrigger : public BaseTrigger {
public:
    static constexpr std::string_view kTypeName = "GroupTrigger";
    static void describe(TypeBuilder<GroupTrigger>& t) { t.base<BaseTrigger>(); }

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Group"; }
    bool Evaluate(AIBehaviors& fsm) override;
};

/// Always holds and goes to a state picked at random by weight.
class GoToRandomStateTrigger : public BaseTrigger {
public:
    static constexpr std::string_view kTypeName = "GoToRandomStateTrigger";
    static void describe(TypeBuilder<GoToRandomStateTrigger>& t);

    std::vector<Ref<BaseState>> states;
    /// One per state; the pick assumes they add up to 1. A missing weight counts as 0.
    std::vector<float> weights;
    /// The last pick.
    Ref<BaseState> result;

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Go To Random State"; }

    /// The state `value` (in [0, 1]) picks: walking the states with 1 left, the first whose weight
    /// takes what is left below `value`; `transitionState` when none does or there are no states.
    void GetRandomResult(float value, Ref<BaseState>& out);

    bool Evaluate(AIBehaviors& fsm) override;
    [[nodiscard]] bool CanInvertResult() const override { return false; }
    void ChangeToTransitionState(AIBehaviors& fsm) override;

private:
    bool warnedNoStates_ = false;
};

/// Fires when a tagged object is on the enemy's layer.
class InSameLayerTrigger : public BaseTrigger {
public:
    static constexpr std::string_view kTypeName = "InSameLayerTrigger";
    static void describe(TypeBuilder<InSameLayerTrigger>& t) { t.base<BaseTrigger>(); }

    [[nodiscard]] std::string DefaultDisplayName() const override { return "In Same Layer"; }
    bool Evaluate(AIBehaviors& fsm) override;
};

/// The starting point for a new trigger: holds always.
class TriggerSkeleton : public BaseTrigger {
public:
    static constexpr std::string_view kTypeName = "TriggerSkeleton";
    static void describe(TypeBuilder<TriggerSkeleton>& t) { t.base<BaseTrigger>(); }

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Skeleton"; }
    bool Evaluate(AIBehaviors& fsm) override;
};

}  // namespace pavouk
