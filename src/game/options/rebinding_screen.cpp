/*
 * Runs the dialogue in which the player presses a new input for an action. Picking a row stores
 * the action in listening_ and shows the prompt; update() then looks at each frame's presses until
 * one is bound, or until Escape or Cancel ends it. The bindings live in the input service and are
 * edited there directly, so a successful change is followed by a save and a refresh of the rows.
 * stop() also notes the frame, which holdsInput() needs.
 */
#include "options/rebinding_screen.h"

#include "input/input_service.h"
#include "options/ui_sounds.h"
#include "ui/button.h"
#include "ui/text_label.h"
#include "ui/ui_service.h"

namespace pavouk {

// stop() comes first because it may set stoppedFrame_; the reset after it keeps an earlier stop
// from holding the input of a newly opened screen.
void KeyRebinding::onEnable() {
    stop();
    stoppedFrame_ = -1;
    say("");
    refresh();
}

void KeyRebinding::onDisable() {
    if (listening_) stop();
}

void KeyRebinding::refresh() {
    const InputService* input = world().service<InputService>();
    if (!input) return;
    const auto actions = rebindableActions();
    // The text lists may be shorter than the action list or have empty entries; those rows are
    // skipped.
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (i < keyTexts.size())
            if (Text* t = keyTexts[i].get())
                t->text = inputsText(input->bindings(), actions[i], InputKind::KeyboardMouse);
        if (i < padTexts.size())
            if (Text* t = padTexts[i].get())
                t->text = inputsText(input->bindings(), actions[i], InputKind::Pad);
    }
}

void KeyRebinding::say(const std::string& text) {
    if (Text* t = message.get()) t->text = text;
}

void KeyRebinding::listen(int action, InputKind kind) {
    // The number comes from content, so a negative one is ruled out before the cast, which would
    // turn it into a huge index.
    if (action < 0 || static_cast<std::size_t>(action) >= rebindableActions().size()) {
        world().log().error("KeyRebinding on \"", object().name(), "\": there is no action ", action);
        return;
    }
    listening_ = static_cast<std::size_t>(action);
    kind_ = kind;
    const std::string_view label = rebindableActions()[*listening_].label;
    if (Text* t = promptText.get())
        t->text = std::string(kind == InputKind::Pad ? "Press a gamepad button for "
                                                     : "Press a key or mouse button for ") +
                  std::string(label) + "\n(Esc cancels)";
    if (SceneObject* p = prompt.get()) p->setActive(true);
}

void KeyRebinding::pickKey(int action) {
    listen(action, InputKind::KeyboardMouse);
}

void KeyRebinding::pickPad(int action) {
    listen(action, InputKind::Pad);
}

void KeyRebinding::stop() {
    // The frame is noted only if listening really ends here, so a needless call does not hold the
    // game's input.
    if (listening_) {
        const InputService* input = world().service<InputService>();
        stoppedFrame_ = input ? input->frame() : -1;
    }
    listening_.reset();
    if (SceneObject* p = prompt.get()) p->setActive(false);
}

void KeyRebinding::cancel() {
    stop();
}

void KeyRebinding::save() {
    if (InputService* input = world().service<InputService>()) input->saveBindings();
}

void KeyRebinding::resetDefaults() {
    InputService* input = world().service<InputService>();
    if (!input) return;
    stop();
    resetRebindableActions(input->bindings());
    save();
    refresh();
    say("Every action has its default keys and buttons again.");
}

void KeyRebinding::update() {
    if (!listening_) return;
    InputService* input = world().service<InputService>();
    if (!input) return;
    for (const std::string& pressed : input->pressedThisFrame()) {
        // Tested before the kind, so Escape on the keyboard also cancels while a pad button is
        // awaited.
        if (pressed == "escape") {
            stop();
            say("");
            return;
        }
        if (inputKind(pressed) != kind_) continue;
        // A click on the prompt's own buttons (Cancel) is theirs to handle, not a binding attempt.
        if (pressed == "mouse 0" && pointerOnPromptButton(*input)) continue;
        // Copied because stop() empties listening_, and the confirmation below still needs the
        // action's label.
        const std::size_t action = *listening_;
        const RebindResult result = rebind(input->bindings(), action, pressed);
        if (!result.done) {
            say(result.refusal);
            UiSounds::refuse(world());
            return;  // still listening: the player may press another
        }
        stop();
        save();
        refresh();
        say(std::string(rebindableActions()[action].label) + ": " + inputLabel(pressed));
        return;
    }
}

bool KeyRebinding::pointerOnPromptButton(const InputService& input) const {
    const SceneObject* p = prompt.get();
    const UiService* ui = world().service<UiService>();
    if (!p || !ui) return false;
    for (const Button* b : p->getComponentsInChildren<Button>()) {
        const std::optional<UiRect> r = ui->screenRect(b->object());
        // Disabled buttons and those without a screen rectangle do not count, so a click there is
        // taken as "mouse 0" for the action.
        if (b->interactable && r && r->contains(input.pointerPosition())) return true;
    }
    return false;
}

bool KeyRebinding::holdsInput() const {
    if (listening()) return true;
    const InputService* input = world().service<InputService>();
    // Covers the rest of the frame in which listening ended: after a stop in frame 500 this is
    // true in 500 and false from 501. Without it, the Escape that cancels the prompt could also
    // reach whatever checks this later in that frame.
    return input && stoppedFrame_ == input->frame();
}

}  // namespace pavouk
