#pragma once
// One row of the difficulty table: how much tougher, faster and harder-biting the spiders of one
// level are than their editor values. The row for a stored level comes from difficultyForLevel,
// which covers every level the game can store (see docs/difficulty.md).

#include <string_view>
#include <vector>

#include "core/field_types.h"  // RecordBuilder::field instantiates the field descriptors defined there

namespace pavouk {

struct ObtiznostNastaveni {
    static constexpr std::string_view kTypeName = "ObtiznostNastaveni";
    static void describe(RecordBuilder<ObtiznostNastaveni>& r);

    /// Health multiplier.
    float Zivot = 1;
    /// Speed multiplier: seek movement and the second animation record.
    float Rychlost = 1;
    /// Attack damage multiplier.
    float Utok = 1;
};

/// The game's table, one row per level 0–11.
std::vector<ObtiznostNastaveni> defaultDifficultyRows();

/// Growth per full round through the table, and the most it may add up to.
inline constexpr float kToughnessGrowthPerRound = 0.15f;  // health and bite
inline constexpr float kMaxToughnessGrowth = 2.0f;
inline constexpr float kSpeedGrowthPerRound = 0.03f;
inline constexpr float kMaxSpeedGrowth = 1.15f;

/// The difficulty of a stored level: row (level mod rows) scaled by the growth of the finished
/// rounds through the table. A negative level reads as 0; no rows give no scaling at all.
ObtiznostNastaveni difficultyForLevel(const std::vector<ObtiznostNastaveni>& rows, int storedLevel);

}  // namespace pavouk
