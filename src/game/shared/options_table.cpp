/*
 * Keeps the options in one constant table and funnels reads and writes through it. optionValue()
 * and setOptionValue() both find the key's entry first and then pass the number through clampTo(),
 * so callers get a value the option allows even from a damaged store. Reading never writes the
 * corrected value back.
 */
#include "shared/options_table.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

#include "shared/stored_keys.h"
#include "store/settings.h"

namespace pavouk {

namespace {

constexpr OptionSpec slider(std::string_view key, float def, float low, float high) {
    return {key, false, def, low, high};
}
constexpr OptionSpec toggle(std::string_view key, bool on) {
    return {key, true, on ? 1.0f : 0.0f, 0, 1};
}

// The field of view at rest is the weapons' own (65); the sensitivities' 60 is the first-run value
// of the touch pad's, where the input table's factors apply unchanged.
constexpr std::array kOptions{
    slider(kFov, 65, 60, 110),
    toggle(kInvertMouse, false),
    toggle(kInvertPad, false),
    toggle(kHeadBob, true),
    slider(kMouseSensitivity, 60, 10, 150),
    slider(kPadSensitivity, 60, 10, 150),
    slider(kPadDeadZone, 0.19f, 0.05f, 0.6f),
    slider(kVolumeMaster, 1, 0, 1),
    slider(kVolumeEffects, 1, 0, 1),
    slider(kVolumeMusic, 1, 0, 1),
    slider(kVolumeInterface, 1, 0, 1),
    toggle(kFullscreen, false),
    toggle(kVsync, true),
    toggle(kShowFps, false),
    slider(kTouchSize, 1, 0.6f, 1.6f),
    slider(kTouchOpacity, 1, 0.2f, 1),
    toggle(kLeftHanded, false),
    toggle(kColourBlind, false),
    slider(kHudScale, 1, 0.75f, 1.5f),
    toggle(kCaptions, false),
};

// NaN is caught first because its comparisons are all false and std::clamp would hand it through.
// Switches are settled before the clamp: 0.3 has to become 1, while clamping would leave 0.3,
// which the cast to int on storing would turn into 0.
float clampTo(const OptionSpec& o, float v) {
    if (std::isnan(v)) return o.defaultValue;
    if (o.isSwitch) return v != 0 ? 1.0f : 0.0f;
    return std::clamp(v, o.minValue, o.maxValue);
}

}  // namespace

// The table has static storage, so this span and the pointers from findOption() stay valid for the
// whole run.
std::span<const OptionSpec> optionSpecs() {
    return kOptions;
}

const OptionSpec* findOption(std::string_view key) {
    for (const OptionSpec& o : kOptions)
        if (o.key == key) return &o;
    return nullptr;
}

float optionValue(const Settings* settings, std::string_view key) {
    const OptionSpec* o = findOption(key);
    assert(o && "not an option key");
    // Still needed after the assert, which is compiled out when NDEBUG is defined.
    if (!o) return 0;
    if (!settings || !settings->hasKey(key)) return o->defaultValue;
    // Written as the option's kind, but a hand-edited store may hold the other one.
    const float stored = o->isSwitch ? static_cast<float>(settings->getInt(key, settings->getFloat(key) != 0))
                                     : settings->getFloat(key, static_cast<float>(settings->getInt(key)));
    return clampTo(*o, stored);
}

float setOptionValue(Settings* settings, std::string_view key, float value) {
    const OptionSpec* o = findOption(key);
    assert(o && "not an option key");
    if (!o) return value;
    // For example, 200 for kFov is stored and returned as 110. Without a store the clamped value
    // is still returned, just not kept.
    const float v = clampTo(*o, value);
    if (settings) {
        if (o->isSwitch)
            settings->setInt(key, static_cast<int>(v));
        else
            settings->setFloat(key, v);
    }
    return v;
}

}  // namespace pavouk
