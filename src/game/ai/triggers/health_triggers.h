#pragma once
// Triggers on the enemy's health. The dead state is reached only through one of these: damage
// lowers health but never changes state by itself.

#include <string>
#include <string_view>

#include "ai/core/base_trigger.h"

namespace pavouk {

/// Fires while the health compares with `healthThreshold` as the subclass says.
class HealthTrigger : public BaseTrigger {
public:
    static constexpr std::string_view kTypeName = "HealthTrigger";
    static void describe(TypeBuilder<HealthTrigger>& t);

    float healthThreshold = 50;

    [[nodiscard]] virtual bool IsThresholdCrossed(AIBehaviors& fsm) = 0;
    bool Evaluate(AIBehaviors& fsm) override { return IsThresholdCrossed(fsm); }
};

/// Fires while health ≤ threshold.
class LowHealthTrigger : public HealthTrigger {
public:
    static constexpr std::string_view kTypeName = "LowHealthTrigger";
    static void describe(TypeBuilder<LowHealthTrigger>& t) { t.base<HealthTrigger>(); }

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Low Health"; }
    [[nodiscard]] bool IsThresholdCrossed(AIBehaviors& fsm) override;
};

/// Fires while health > threshold.
class HighHealthTrigger : public HealthTrigger {
public:
    static constexpr std::string_view kTypeName = "HighHealthTrigger";
    static void describe(TypeBuilder<HighHealthTrigger>& t) { t.base<HealthTrigger>(); }

    [[nodiscard]] std::string DefaultDisplayName() const override { return "High Health"; }
    [[nodiscard]] bool IsThresholdCrossed(AIBehaviors& fsm) override;
};

/// Fires while health > 0.
class IsAliveTrigger : public BaseTrigger {
public:
    static constexpr std::string_view kTypeName = "IsAliveTrigger";
    static void describe(TypeBuilder<IsAliveTrigger>& t) { t.base<BaseTrigger>(); }

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Is Alive"; }
    bool Evaluate(AIBehaviors& fsm) override;
};

}  // namespace pavouk
