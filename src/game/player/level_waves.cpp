/*
 * Turns a stored level number into its wave by reading one row from three parallel tables, each
 * checked for length on its own; the one-argument overload supplies the default tables.
 */
#include "player/level_waves.h"

#include <cstddef>
#include <limits>

namespace pavouk {

LevelRow levelRow(int storedLevel, const std::vector<int>& pole, const std::vector<int>& dinoo,
                  const std::vector<std::string>& dinostringy) {
    LevelRow out;
    out.row = levelRowIndex(storedLevel);
    out.round = levelRound(storedLevel);
    const auto at = static_cast<std::size_t>(out.row);
    out.complete = at < pole.size() && at < dinoo.size() && at < dinostringy.size();
    // The extra spiders go on top of the row's own count, never onto a row that asks for none.
    if (at < pole.size()) {
        // With the default tables, level 25 is row 1 in round 2, so its 8 spiders become 10. Where
        // the sum would pass the int range, the row's own count stands without the extras.
        const int extra = extraEnemies(out.round);
        const int own = pole[at];
        out.count = own <= 0 ? own : (own > std::numeric_limits<int>::max() - extra ? own : own + extra);
    }
    if (at < dinoo.size()) out.templatePosition = dinoo[at];
    if (at < dinostringy.size()) out.name = dinostringy[at];
    return out;
}

LevelRow levelRow(int storedLevel) {
    static const std::vector<int> pole(kDefaultPole.begin(), kDefaultPole.end());
    static const std::vector<int> dinoo(kDefaultDinoo.begin(), kDefaultDinoo.end());
    static const std::vector<std::string> names(kDefaultDinostringy.begin(), kDefaultDinostringy.end());
    return levelRow(storedLevel, pole, dinoo, names);
}

}  // namespace pavouk
