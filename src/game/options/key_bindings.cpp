/*
 * Reads and rewrites the player-facing part of the input table through a fixed list of actions,
 * each standing for a button or one direction of an axis. digitalOf turns an action into its list
 * of inputs, and the queries filter that list by kind and turn it into text for a screen.
 * Rebinding and resetting both go through replaceInputs, which edits a copy of the binding and
 * hands it back to the table. The table belongs to the caller, no state is kept here between
 * calls, and saving is left to the caller too.
 */
#include "options/key_bindings.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "input/input_names.h"

namespace pavouk {

namespace {

// The position in this array is the action number rebind() takes and the row order
// rebindableActions() gives the screen, so inserting or moving an entry shifts both. Two rows can
// share a binding when they name different parts of it, as the two directions of Vertical do.
constexpr std::array kActions{
    RebindableAction{"Move forward", "Vertical", BindingPart::Positive},
    RebindableAction{"Move back", "Vertical", BindingPart::Negative},
    RebindableAction{"Strafe left", "Horizontal", BindingPart::Negative},
    RebindableAction{"Strafe right", "Horizontal", BindingPart::Positive},
    RebindableAction{"Fire", "Shoot", BindingPart::Button},
    RebindableAction{"Fire (second key)", "Jump", BindingPart::Button},
    RebindableAction{"Aim", "Aim", BindingPart::Button},
    RebindableAction{"Reload", "Reload", BindingPart::Button},
    RebindableAction{"Throw grenade", "ThrowGrenade", BindingPart::Button},
    RebindableAction{"Next weapon", "CycleWeapons", BindingPart::Positive},
    RebindableAction{"Previous weapon", "CycleWeapons", BindingPart::Negative},
    RebindableAction{"Pause", "Pause", BindingPart::Button},
};

/// Keys the game reads itself, whatever the table says.
constexpr std::array<std::string_view, 2> kKept{"escape", "f11"};

/// The digital inputs of an action, all kinds; null when the table lacks its binding.
const std::vector<std::string>* digitalOf(const InputBindings& b, const RebindableAction& a) {
    // The result points into the table itself, so it has to be read before the binding is set
    // again.
    if (a.part == BindingPart::Button) {
        const ButtonBinding* button = b.findButton(a.binding);
        return button ? &button->inputs : nullptr;
    }
    const AxisBinding* axis = b.findAxis(a.binding);
    if (!axis) return nullptr;
    return a.part == BindingPart::Positive ? &axis->positive : &axis->negative;
}

/// Replaces the inputs of `kind` of an action with `inputs`; a button's pad triggers go too.
void replaceInputs(InputBindings& b, const RebindableAction& a, InputKind kind,
                   const std::vector<std::string>& inputs,
                   const std::vector<AnalogInput>* padAnalog = nullptr) {
    // The new inputs take the place of the old ones, so the keyboard's stay listed first.
    auto merge = [&](std::vector<std::string>& list) {
        // Inputs ahead of the first match are of the other kind and survive the erase, so its
        // index still marks the right spot. With "w", "up", "pad a" in the list and "t" as the new
        // keyboard input, the index is 0 and the list becomes "t", "pad a". When the kind is
        // absent the index equals the list's size and the new inputs go to the end.
        const auto first = std::find_if(list.begin(), list.end(),
                                        [&](const std::string& in) { return inputKind(in) == kind; });
        auto at = static_cast<std::ptrdiff_t>(first - list.begin());
        std::erase_if(list, [&](const std::string& in) { return inputKind(in) == kind; });
        at = std::min(at, static_cast<std::ptrdiff_t>(list.size()));
        list.insert(list.begin() + at, inputs.begin(), inputs.end());
    };
    if (a.part == BindingPart::Button) {
        const ButtonBinding* found = b.findButton(a.binding);
        if (!found) return;
        // The table hands out a const binding, so the change is made on a copy; the other kind's
        // inputs go back with it unchanged.
        ButtonBinding button = *found;
        merge(button.inputs);
        if (kind == InputKind::Pad) {
            // Triggers feed a button through analog, outside the list merged above, so without
            // this the old trigger would still work the action after a rebind. rebind() passes no
            // padAnalog and the triggers are just dropped; a reset passes the default button's,
            // and they are put back.
            std::erase_if(button.analog, [](const AnalogInput& in) { return in.source.starts_with("pad "); });
            if (padAnalog)
                for (const AnalogInput& in : *padAnalog)
                    if (in.source.starts_with("pad ")) button.analog.push_back(in);
        }
        b.setButton(std::move(button));
        return;
    }
    const AxisBinding* found = b.findAxis(a.binding);
    if (!found) return;
    AxisBinding axis = *found;
    // One direction changes and the axis's analog sources stay, so a stick or wheel on it outlasts
    // a rebind.
    merge(a.part == BindingPart::Positive ? axis.positive : axis.negative);
    b.setAxis(std::move(axis));
}

std::string titleCase(std::string_view s) {
    std::string out(s);
    bool start = true;
    for (char& c : out) {
        // toupper is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes, hence the cast.
        if (start) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        start = c == ' ';
    }
    return out;
}

}  // namespace

std::span<const RebindableAction> rebindableActions() {
    return kActions;
}

// Any name without the prefix counts as keyboard and mouse, even one that is no input at all;
// rebind() tests that separately.
InputKind inputKind(std::string_view input) {
    return input.starts_with("pad ") ? InputKind::Pad : InputKind::KeyboardMouse;
}

// An empty result means either that the action has no input of this kind or that the table lacks
// its binding; digitalOf tells the two apart.
std::vector<std::string> inputsOf(const InputBindings& b, const RebindableAction& a, InputKind kind) {
    std::vector<std::string> out;
    if (const std::vector<std::string>* all = digitalOf(b, a))
        for (const std::string& in : *all)
            if (inputKind(in) == kind) out.push_back(in);
    return out;
}

std::string inputLabel(std::string_view input) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 19> kNames{{
        {"pad leftx", "Left stick"},
        {"pad lefty", "Left stick"},
        {"pad rightx", "Right stick"},
        {"pad righty", "Right stick"},
        {"mouse wheel", "Wheel"},
        {"mouse 0", "Left mouse"},
        {"mouse 1", "Right mouse"},
        {"mouse 2", "Middle mouse"},
        {"pad left shoulder", "Pad LB"},
        {"pad right shoulder", "Pad RB"},
        {"pad left trigger", "Pad LT"},
        {"pad right trigger", "Pad RT"},
        {"pad left stick", "Pad L3"},
        {"pad right stick", "Pad R3"},
        {"pad dpad up", "Pad Up"},
        {"pad dpad down", "Pad Down"},
        {"pad dpad left", "Pad Left"},
        {"pad dpad right", "Pad Right"},
        {"pad a", "Pad A"},
    }};
    for (const auto& [name, label] : kNames)
        if (name == input) return std::string(label);
    // Single characters and function keys are capitalised whole, "w" to "W" and "f11" to "F11".
    // The isDigitalInput test is there so that a short word that merely starts with f does not
    // pass for a function key.
    if (input.size() == 1 || (input.size() <= 3 && input.starts_with('f') && isDigitalInput(input))) {
        std::string up(input);
        for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return up;
    }
    if (input.starts_with("pad ") && input.size() == 5) return "Pad " + titleCase(input.substr(4));
    return titleCase(input);
}

std::string inputsText(const InputBindings& b, const RebindableAction& a, InputKind kind) {
    std::vector<std::string> labels;
    for (const std::string& in : inputsOf(b, a, kind)) labels.push_back(inputLabel(in));
    // What feeds the action besides keys and buttons: a button's triggers, an axis's stick or wheel.
    const std::vector<AnalogInput>* analog = nullptr;
    if (a.part == BindingPart::Button) {
        if (const ButtonBinding* button = b.findButton(a.binding)) analog = &button->analog;
    } else if (const AxisBinding* axis = b.findAxis(a.binding)) {
        analog = &axis->analog;
    }
    if (analog)
        for (const AnalogInput& in : *analog) {
            const bool pad = in.source.starts_with("pad ");
            // A source must match the kind asked for, and of the non-pad ones the wheel alone is
            // shown, so any other mouse source adds nothing to the text.
            if (pad != (kind == InputKind::Pad) || !(pad || in.source == "mouse wheel")) continue;
            const std::string label = inputLabel(in.source);
            // Sources can share a label: "pad leftx" and "pad lefty" both read "Left stick", which
            // is listed once.
            if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(label);
        }
    if (labels.empty()) return "-";
    std::string text = labels.front();
    for (std::size_t i = 1; i < labels.size(); ++i) text += " / " + labels[i];
    return text;
}

RebindResult rebind(InputBindings& b, std::size_t action, std::string_view input) {
    if (action >= kActions.size()) return {false, "There is no such action."};
    if (!isDigitalInput(input)) return {false, "That cannot be bound."};
    if (std::find(kKept.begin(), kKept.end(), input) != kKept.end())
        return {false, inputLabel(input) + " is kept by the game and cannot be bound."};
    const RebindableAction& a = kActions[action];
    for (std::size_t i = 0; i < kActions.size(); ++i) {
        // The action's own inputs are no conflict: pressing "up" for an action that has "w" and
        // "up" leaves it with "up" alone.
        if (i == action) continue;
        const std::vector<std::string>* used = digitalOf(b, kActions[i]);
        if (used && std::find(used->begin(), used->end(), input) != used->end())
            return {false, inputLabel(input) + " is already used by " + std::string(kActions[i].label) + "."};
    }
    // replaceInputs returns silently when the binding is missing, so without this check the caller
    // would be told that the rebinding was done.
    if (!digitalOf(b, a)) return {false, "The input table has no " + std::string(a.binding) + "."};
    replaceInputs(b, a, inputKind(input), {std::string(input)});
    return {true, {}};
}

void resetRebindableActions(InputBindings& b) {
    const InputBindings defaults = InputBindings::defaults();
    for (const RebindableAction& a : kActions) {
        // Points into defaults, which therefore has to outlive the loop. It stays null for an
        // axis, whose analog sources replaceInputs does not touch.
        const ButtonBinding* button =
            a.part == BindingPart::Button ? defaults.findButton(a.binding) : nullptr;
        for (InputKind kind : {InputKind::KeyboardMouse, InputKind::Pad}) {
            // A binding the stored table lost comes back whole.
            if (!digitalOf(b, a)) {
                // Setting an axis brings back both directions and its analog sources, so the
                // action for the opposite direction then finds its binding present.
                if (button)
                    b.setButton(*button);
                else if (const AxisBinding* axis = defaults.findAxis(a.binding))
                    b.setAxis(*axis);
            }
            replaceInputs(b, a, kind, inputsOf(defaults, a, kind), button ? &button->analog : nullptr);
        }
    }
}

}  // namespace pavouk
