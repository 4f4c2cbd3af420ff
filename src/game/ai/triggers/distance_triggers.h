#pragma once
// Triggers that compare how far the tagged objects (normally the players) are from the enemy.

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "ai/core/base_trigger.h"

namespace pavouk {

/// How the results of several tagged objects combine.
enum class DistanceNegotiation {
    Default = 0,  ///< the trigger's own default
    Any = 1,      ///< at least one object passes
    All = 2,      ///< every object passes
};

template <>
struct EnumTraits<DistanceNegotiation> {
    static constexpr std::array values{std::pair{std::string_view("Default"), DistanceNegotiation::Default},
                                       std::pair{std::string_view("Any"), DistanceNegotiation::Any},
                                       std::pair{std::string_view("All"), DistanceNegotiation::All}};
};

/// Compares the squared distance of each tagged object from the enemy with the squared threshold.
class DistanceTrigger : public BaseTrigger {
public:
    static constexpr std::string_view kTypeName = "DistanceTrigger";
    static void describe(TypeBuilder<DistanceTrigger>& t);

    float distanceThreshold = 1;  ///< metres
    DistanceNegotiation negotiationMode = DistanceNegotiation::Default;

    /// The result when the finder holds no objects.
    [[nodiscard]] virtual bool ResultForNoTaggedObjectsFound() const = 0;
    /// What `Default` stands for.
    [[nodiscard]] virtual DistanceNegotiation GetDefaultNegotiationMode() const = 0;
    /// Whether one object passes.
    [[nodiscard]] virtual bool Compare(float sqrMagnitude, float sqrThreshold) const = 0;

    /// `negotiationMode` with `Default` resolved.
    [[nodiscard]] DistanceNegotiation GetNegotiationMode() const;

    bool Evaluate(AIBehaviors& fsm) override;
};

/// Fires when tagged objects are closer than the threshold (by default: any of them).
class WithinDistanceTrigger : public DistanceTrigger {
public:
    static constexpr std::string_view kTypeName = "WithinDistanceTrigger";
    static void describe(TypeBuilder<WithinDistanceTrigger>& t) { t.base<DistanceTrigger>(); }

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Within Distance"; }
    [[nodiscard]] bool ResultForNoTaggedObjectsFound() const override { return false; }
    [[nodiscard]] DistanceNegotiation GetDefaultNegotiationMode() const override {
        return DistanceNegotiation::Any;
    }
    [[nodiscard]] bool Compare(float sqrMagnitude, float sqrThreshold) const override {
        return sqrMagnitude < sqrThreshold;
    }
};

/// Fires when tagged objects are farther than the threshold (by default: all of them, and when there
/// are none).
class BeyondDistanceTrigger : public DistanceTrigger {
public:
    static constexpr std::string_view kTypeName = "BeyondDistanceTrigger";
    static void describe(TypeBuilder<BeyondDistanceTrigger>& t) { t.base<DistanceTrigger>(); }

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Beyond Distance"; }
    [[nodiscard]] bool ResultForNoTaggedObjectsFound() const override { return true; }
    [[nodiscard]] DistanceNegotiation GetDefaultNegotiationMode() const override {
        return DistanceNegotiation::All;
    }
    [[nodiscard]] bool Compare(float sqrMagnitude, float sqrThreshold) const override {
        return sqrMagnitude > sqrThreshold;
    }
};

}  // namespace pavouk
