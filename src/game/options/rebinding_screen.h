#pragma once
// The rebinding screen of the options: a row per rebindable action (key_bindings.h) with its keyboard
// and gamepad inputs. Picking one of them listens for the next key or button of that kind; Escape
// stops listening. A refused input (already used, kept by the game) is shown with the refusal sound
// and changes nothing. Every change, and "Reset to defaults", is written to the player's bindings file
// at once, which the game reads at start.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/world.h"
#include "options/key_bindings.h"
#include "shared/input_capture.h"
#include "ui/text_label.h"

namespace pavouk {

class InputService;

class KeyRebinding : public Component, public InputCapture {
public:
    static constexpr std::string_view kTypeName = "KeyRebinding";
    static void describe(TypeBuilder<KeyRebinding>& t) {
        t.field("keyTexts", &KeyRebinding::keyTexts)
            .field("padTexts", &KeyRebinding::padTexts)
            .field("prompt", &KeyRebinding::prompt)
            .field("promptText", &KeyRebinding::promptText)
            .field("message", &KeyRebinding::message)
            .operation("pickKey", &KeyRebinding::pickKey)
            .operation("pickPad", &KeyRebinding::pickPad)
            .operation("cancel", &KeyRebinding::cancel)
            .operation("resetDefaults", &KeyRebinding::resetDefaults);
    }

    /// Per action, in rebindableActions() order: the texts showing its keyboard and its pad inputs.
    std::vector<Ref<Text>> keyTexts;
    std::vector<Ref<Text>> padTexts;
    /// Shown while listening, covering the screen so that a click binds the mouse button.
    ObjectRef prompt;
    Ref<Text> promptText;
    /// The last refusal or confirmation.
    Ref<Text> message;

    void onEnable() override;
    void onDisable() override;
    void update() override;

    /// Listen for a key or mouse button (pickKey) or a pad button (pickPad) for action `action`.
    void pickKey(int action);
    void pickPad(int action);
    void cancel();
    void resetDefaults();

    [[nodiscard]] bool listening() const { return listening_.has_value(); }
    /// Listening, or stopped in this frame: the keys pressed now are the screen's, not the game's (the
    /// pause key, the back key).
    [[nodiscard]] bool holdsInput() const override;

private:
    void listen(int action, InputKind kind);
    void stop();
    void refresh();
    void say(const std::string& text);
    void save();
    [[nodiscard]] bool pointerOnPromptButton(const InputService& input) const;

    std::optional<std::size_t> listening_;
    InputKind kind_ = InputKind::KeyboardMouse;
    std::int64_t stoppedFrame_ = -1;
};

}  // namespace pavouk
