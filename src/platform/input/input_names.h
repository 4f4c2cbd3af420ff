#pragma once
// The names of physical inputs, as bindings, scripts and game code spell them. Keys use lower-case
// names ("a", "7", "space", "left shift", "escape", "f1"); mouse buttons are "mouse 0" (primary),
// "mouse 1" (secondary), "mouse 2" (middle); gamepad buttons "pad a", "pad start", "pad dpad up", ...
// Analog sources: "mouse x", "mouse y" (pointer speed in pixels per second, up positive), "mouse wheel",
// "pad leftx", "pad lefty", "pad rightx", "pad righty", "pad left trigger", "pad right trigger"
// (up positive), and "touch <axis>" for an axis of the on-screen touch controls.

#include <string_view>

namespace pavouk {

/// Whether `name` is a key, mouse button or gamepad button that a device can report.
[[nodiscard]] bool isDigitalInput(std::string_view name);
/// Whether `name` is an analog source (including any "touch <axis>").
[[nodiscard]] bool isAnalogInput(std::string_view name);
/// Whether an analog source is a gamepad axis (a dead zone applies to those).
[[nodiscard]] bool isPadAxis(std::string_view name);

}  // namespace pavouk
