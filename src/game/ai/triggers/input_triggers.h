#pragma once
// Triggers on the keyboard: a key going down or up this frame. For testing enemies by hand.

#include <string>
#include <string_view>

#include "ai/core/base_trigger.h"

namespace pavouk {

/// Fires in the frame `keycode` went down.
class KeyDownTrigger : public BaseTrigger {
public:
    static constexpr std::string_view kTypeName = "KeyDownTrigger";
    static void describe(TypeBuilder<KeyDownTrigger>& t);

    /// A key name as the input service knows it ("e", "space", ...).
    std::string keycode = "e";

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Key Down"; }
    bool Evaluate(AIBehaviors& fsm) override;
};

/// Fires in the frame `keycode` went up.
class KeyUpTrigger : public BaseTrigger {
public:
    static constexpr std::string_view kTypeName = "KeyUpTrigger";
    static void describe(TypeBuilder<KeyUpTrigger>& t);

    /// A key name as the input service knows it ("e", "space", ...).
    std::string keycode = "e";

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Key Up"; }
    bool Evaluate(AIBehaviors& fsm) override;
};

}  // namespace pavouk
