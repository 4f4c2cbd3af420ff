#pragma once
// A trigger that fires once a randomised time has run out.

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "ai/core/base_trigger.h"

namespace pavouk {

/// When the timer starts again (it always starts at creation).
enum class ResetMode {
    OnStateEnter = 0,   ///< at every initialisation
    WhenTriggered = 1,  ///< each time it fires
    Never = 2,          ///< only at creation: once run out it fires every frame
};

template <>
struct EnumTraits<ResetMode> {
    static constexpr std::array values{std::pair{std::string_view("OnStateEnter"), ResetMode::OnStateEnter},
                                       std::pair{std::string_view("WhenTriggered"), ResetMode::WhenTriggered},
                                       std::pair{std::string_view("Never"), ResetMode::Never}};
};

/// Fires when `duration` ± up to `plusOrMinusDuration` seconds of game time have passed.
class TimerTrigger : public BaseTrigger {
public:
    static constexpr std::string_view kTypeName = "TimerTrigger";
    static void describe(TypeBuilder<TimerTrigger>& t);

    float duration = 1;             ///< seconds
    float plusOrMinusDuration = 0;  ///< seconds of spread either way
    ResetMode timerResetMode = ResetMode::OnStateEnter;
    /// Game time after which it fires.
    float timerExpiration = 0;

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Timer"; }

    /// Starts again from now with a fresh random spread.
    void ResetTimer();
    /// Expiration = `currentTime` + `length`.
    void ResetTimer(float currentTime, float length);
    /// Whether the expiration is earlier than `currentTime`.
    [[nodiscard]] bool DidTimeExpire(float currentTime) const { return timerExpiration < currentTime; }

    void Init(AIBehaviors& fsm) override;
    bool Evaluate(AIBehaviors& fsm) override;
    void OnTriggered() override;
    void awake() override;
};

}  // namespace pavouk
