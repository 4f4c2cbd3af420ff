#pragma once
// The actions the player can rebind, and the rules of rebinding them: every named button and axis
// direction the game reads, each with its keyboard-and-mouse inputs and its gamepad inputs. Pressing
// a key or a button for an action replaces that action's inputs of the same kind; an input another
// action already uses is refused (the player sees which action has it), and so are the keys the game
// keeps for itself (Escape goes back, F11 switches full screen).

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/bindings.h"

namespace pavouk {

/// Which part of a binding an action is.
enum class BindingPart {
    Button,    ///< a named button
    Positive,  ///< the inputs that push a named axis toward +1
    Negative,  ///< ... toward -1
};

struct RebindableAction {
    std::string_view label;    ///< what the rebinding screen calls it
    std::string_view binding;  ///< the button or axis name in the input table
    BindingPart part;
};

/// Keyboard and mouse, or gamepad.
enum class InputKind { KeyboardMouse, Pad };

/// Every rebindable action, in the order the rebinding screen lists them.
[[nodiscard]] std::span<const RebindableAction> rebindableActions();
[[nodiscard]] InputKind inputKind(std::string_view input);

/// The digital inputs of `kind` that `action` has in `bindings`.
[[nodiscard]] std::vector<std::string> inputsOf(const InputBindings& bindings, const RebindableAction& action,
                                                InputKind kind);
/// What the screen shows for them: "W / Up", "Left mouse", "Pad RT" (a button's triggers count), or "-".
[[nodiscard]] std::string inputsText(const InputBindings& bindings, const RebindableAction& action,
                                     InputKind kind);
/// An input as the player reads it: "W", "Space", "Left mouse", "Pad A", "Pad LB".
[[nodiscard]] std::string inputLabel(std::string_view input);

struct RebindResult {
    bool done = false;
    /// When refused: why, in a sentence for the screen.
    std::string refusal;
};

/// Binds `input` (a digital input name) to action number `action`, replacing the action's inputs of its
/// kind (and, for a gamepad button, the trigger that fed it). Refused, changing nothing, when another
/// action already has the input, when the game keeps the key, or when it is no input at all.
RebindResult rebind(InputBindings& bindings, std::size_t action, std::string_view input);

/// Gives every rebindable action its inputs of the default table back; the rest is left alone.
void resetRebindableActions(InputBindings& bindings);

}  // namespace pavouk
