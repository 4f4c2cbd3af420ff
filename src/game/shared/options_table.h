#pragma once
// The player's options: each stored key with its default and range, read and written in one place.
// An absent key reads as the default; a stored value outside the range (a damaged store) is clamped,
// and one that is not a number reads as the default. Switches are 0 or 1.

#include <optional>
#include <span>
#include <string_view>

namespace pavouk {

class Settings;

struct OptionSpec {
    std::string_view key;
    bool isSwitch;  ///< stored as int 0 / 1; otherwise a float in minValue..maxValue
    float defaultValue;
    float minValue;
    float maxValue;
};

/// Every option of the options panels.
[[nodiscard]] std::span<const OptionSpec> optionSpecs();
/// The option stored under `key`, or nothing when it is not one.
[[nodiscard]] const OptionSpec* findOption(std::string_view key);

/// The value of option `key` (its default without a store, without the key, or for a key that is no
/// option, which is a programming error and asserts).
[[nodiscard]] float optionValue(const Settings* settings, std::string_view key);
[[nodiscard]] inline bool optionOn(const Settings* settings, std::string_view key) {
    return optionValue(settings, key) != 0;
}
/// Stores `value`, clamped to the range (a switch stores 1 for anything but 0); returns what was stored.
float setOptionValue(Settings* settings, std::string_view key, float value);

}  // namespace pavouk
