#pragma once
// Stored keys of the adverts that are this build's own (the promotion panel's are in poutac.h).

#include <string_view>

namespace pavouk {

/// The options toggle "Adverts between levels": 1 (or absent) shows interstitials, 0 stops them.
/// Rewarded videos are always the player's choice and stay available either way.
inline constexpr std::string_view kAdvertsBetweenLevels = "advertsBetweenLevels";

}  // namespace pavouk
