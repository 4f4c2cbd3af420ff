#pragma once
// The table that turns physical inputs into the game's named axes and buttons. One table per input
// service; the player may change it, and it is stored as a JSON file (bindings_file.h).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pavouk {

/// An analog source feeding an axis or a button, with its factor.
struct AnalogInput {
    std::string source;  ///< see input_names.h: "mouse x", "pad leftx", "touch HorizontalFreeLook", ...
    float scale = 1;
    friend bool operator==(const AnalogInput&, const AnalogInput&) = default;
};

/// A named axis. Its value is the largest in magnitude of its digital part (positive minus negative
/// inputs, smoothed by getAxis) and its analog sources, each times its scale.
struct AxisBinding {
    std::string name;
    std::vector<std::string> positive;  ///< digital inputs that push toward +1
    std::vector<std::string> negative;  ///< digital inputs that push toward -1
    std::vector<AnalogInput> analog;
    float sensitivity = 3;   ///< units per second the smoothed digital part moves toward its target
    float gravity = 3;       ///< units per second it falls back to 0 when nothing is held
    bool snap = true;        ///< reversing direction jumps to 0 first
    float deadZone = 0.19f;  ///< gamepad axis values below this read 0; the rest is rescaled to 0..1
    friend bool operator==(const AxisBinding&, const AxisBinding&) = default;
};

/// A named button: held while any of its digital inputs is held or any analog source exceeds `threshold`.
struct ButtonBinding {
    std::string name;
    std::vector<std::string> inputs;
    std::vector<AnalogInput> analog;
    float threshold = 0.5f;
    friend bool operator==(const ButtonBinding&, const ButtonBinding&) = default;
};

/// The whole table.
class InputBindings {
public:
    /// The game's default table: "Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel",
    /// "CycleWeapons", "Aim" (axis and button), "Fire1", "Fire2", "Jump", "ThrowGrenade", "Shoot",
    /// "Reload", "Cancel", "Pause".
    static InputBindings defaults();

    [[nodiscard]] const std::vector<AxisBinding>& axes() const { return axes_; }
    [[nodiscard]] const std::vector<ButtonBinding>& buttons() const { return buttons_; }
    [[nodiscard]] const AxisBinding* findAxis(std::string_view name) const;
    [[nodiscard]] const ButtonBinding* findButton(std::string_view name) const;

    /// Adds an axis or replaces the one of the same name.
    void setAxis(AxisBinding axis);
    /// Adds a button or replaces the one of the same name.
    void setButton(ButtonBinding button);
    /// Replaces the digital inputs of a button (the player rebinding a key); false when it does not exist.
    bool rebindButton(std::string_view name, std::vector<std::string> inputs);

    /// Adds every axis and button of `other` whose name this table lacks (a stored table from an older
    /// version gains the newer actions).
    void addMissingFrom(const InputBindings& other);

    friend bool operator==(const InputBindings&, const InputBindings&) = default;

private:
    std::vector<AxisBinding> axes_;
    std::vector<ButtonBinding> buttons_;
};

}  // namespace pavouk
