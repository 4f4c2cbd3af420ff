#include "ai/enemy/obtiznost_nastaveni.h"

#include <algorithm>

namespace pavouk {

void ObtiznostNastaveni::describe(RecordBuilder<ObtiznostNastaveni>& r) {
    r.field("Zivot", &ObtiznostNastaveni::Zivot)
        .field("Rychlost", &ObtiznostNastaveni::Rychlost)
        .field("Utok", &ObtiznostNastaveni::Utok);
}

std::vector<ObtiznostNastaveni> defaultDifficultyRows() {
    // Health climbs fastest, so later spiders take more shots; speed climbs slowest, because a
    // spider faster than the player cannot be escaped. The second animation record only speeds up
    // once Rychlost passes 1.8 (levels 8 and later).
    return {
        {1.00f, 1.00f, 1.00f},  // 0
        {1.10f, 1.08f, 1.05f},  // 1
        {1.20f, 1.16f, 1.10f},  // 2
        {1.35f, 1.25f, 1.20f},  // 3
        {1.50f, 1.35f, 1.30f},  // 4
        {1.65f, 1.45f, 1.40f},  // 5
        {1.80f, 1.55f, 1.50f},  // 6
        {2.00f, 1.65f, 1.60f},  // 7
        {2.20f, 1.80f, 1.75f},  // 8
        {2.40f, 1.90f, 1.90f},  // 9
        {2.70f, 2.00f, 2.05f},  // 10
        {3.00f, 2.15f, 2.20f},  // 11
    };
}

ObtiznostNastaveni difficultyForLevel(const std::vector<ObtiznostNastaveni>& rows, int storedLevel) {
    if (rows.empty()) return {};
    const long long level = std::max(storedLevel, 0);
    const auto count = static_cast<long long>(rows.size());
    const ObtiznostNastaveni& row = rows[static_cast<std::size_t>(level % count)];
    const auto rounds = static_cast<float>(level / count);
    const float toughness = std::min(1 + kToughnessGrowthPerRound * rounds, kMaxToughnessGrowth);
    const float speed = std::min(1 + kSpeedGrowthPerRound * rounds, kMaxSpeedGrowth);
    return {row.Zivot * toughness, row.Rychlost * speed, row.Utok * toughness};
}

}  // namespace pavouk
