#pragma once
// The writes of the crash test, shared by the writer program and the test that checks its work:
// write `index` of round `round` is fully determined by the two numbers.

#include <bit>
#include <cstdint>
#include <string>

#include "store/settings.h"

namespace pavouk::store_test {

/// Keys the writer cycles through, half integers and half floats.
inline constexpr int kCrashPlanKeys = 40;

struct PlannedWrite {
    std::string key;
    SettingKind kind;
    int intValue;
    float floatValue;
};

/// Every (round, index) gets a value of its own, floats included (as distinct bit patterns).
inline PlannedWrite plannedWrite(int round, int index) {
    const int slot = index % kCrashPlanKeys;
    const int stamp = round * 1'000'000 + index;
    if (slot % 2 == 0) return {"i" + std::to_string(slot), SettingKind::Int, stamp, 0.0f};
    return {"f" + std::to_string(slot), SettingKind::Float, 0,
            std::bit_cast<float>(0x3f800000u + static_cast<std::uint32_t>(stamp))};
}

inline void applyPlannedWrite(Settings& s, const PlannedWrite& w) {
    if (w.kind == SettingKind::Int) {
        s.setInt(w.key, w.intValue);
    } else {
        s.setFloat(w.key, w.floatValue);
    }
}

}  // namespace pavouk::store_test
