#pragma once
// The texts of the health and armour readouts.

#include <string>
#include <string_view>

namespace pavouk {

/// Prefix of the health readout.
inline constexpr std::string_view kHealthPrefix = "Health : ";
/// Prefix of the armour readout (two blanks before the colon).
inline constexpr std::string_view kArmourPrefix = "Armor  : ";

/// The number a readout shows for `points`: a tenth of it, rounded to the nearest whole number with
/// halves going to the even neighbour, and 0 for anything below 0 (or not a number).
[[nodiscard]] float readoutValue(float points);
/// `prefix` followed by readoutValue(points) in its shortest decimal form ("Health : 100").
[[nodiscard]] std::string readoutText(std::string_view prefix, float points);

}  // namespace pavouk
