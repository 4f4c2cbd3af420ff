#pragma once
// The wave of each level: how many spiders, which template of the scene's list, and the name the
// kill readout shows. Twelve rows cover levels 0 to 11; the stored level keeps growing past them
// (each completed level adds one), so later levels go round the rows again:
//  - row = level mod 12 picks the template and the name (so level 12 is level 0's tarantulas again,
//    in the same scene "Hra", since the scene chain wraps every six levels and 12 is a multiple of 6);
//  - every full round through the rows adds one spider to each wave, at most kMaxExtraEnemies, so a
//    replayed level is a little harder but never needs more spawn places than a scene offers;
//  - a negative stored level (a damaged store) plays as level 0.
// The difficulty of the spiders reads the same round number (levelRound).

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pavouk {

/// Rows of the level table, and the levels of one round.
inline constexpr int kLevelRows = 12;
/// Extra spiders per wave after this many rounds stop growing.
inline constexpr int kMaxExtraEnemies = 4;

/// Defaults of playercontroller's `pole` (spiders per level), `dinoo` (template position in the
/// scene's `dinoNaInst`) and `dinostringy` (the kind's name with its leading blank).
inline constexpr std::array<int, kLevelRows> kDefaultPole{7, 8, 8, 5, 4, 5, 6, 8, 7, 4, 8, 6};
inline constexpr std::array<int, kLevelRows> kDefaultDinoo{8, 7, 2, 5, 6, 3, 1, 0, 4, 2, 0, 4};
inline constexpr std::array<std::string_view, kLevelRows> kDefaultDinostringy{
    " Tarantula",    " Geolycos",      " Robolings",     " Araneus",   " Cicurinas",    " Black Widows",
    " Acid Spiders", " Robot Spiders", " Skull Spiders", " Robolings", " Black Widows", " Skull Spiders"};

/// A stored level as the tables see it: negative values count as 0.
[[nodiscard]] constexpr int playableLevel(int storedLevel) {
    return storedLevel < 0 ? 0 : storedLevel;
}
/// How many times the player has gone through all twelve levels: 0 for levels 0..11, 1 for 12..23.
[[nodiscard]] constexpr int levelRound(int storedLevel) {
    return playableLevel(storedLevel) / kLevelRows;
}
/// The table row of a stored level: level mod 12.
[[nodiscard]] constexpr int levelRowIndex(int storedLevel) {
    return playableLevel(storedLevel) % kLevelRows;
}
/// Spiders added to every wave in a round: one per round, at most kMaxExtraEnemies.
[[nodiscard]] constexpr int extraEnemies(int round) {
    return round < 0 ? 0 : (round < kMaxExtraEnemies ? round : kMaxExtraEnemies);
}

/// One level's wave.
struct LevelRow {
    int row = 0;               ///< position in the tables
    int round = 0;             ///< full rounds through the tables before this level
    int count = 0;             ///< spiders to kill
    int templatePosition = 0;  ///< position in the scene's `dinoNaInst`
    std::string name;          ///< the kind's name as the readout shows it, leading blank included
    bool complete = true;      ///< false when a table is shorter than the row (the missing parts are 0 / "")
};

/// The wave of a stored level from the given tables (a scene may edit them).
[[nodiscard]] LevelRow levelRow(int storedLevel, const std::vector<int>& pole, const std::vector<int>& dinoo,
                                const std::vector<std::string>& dinostringy);
/// The wave of a stored level from the default tables.
[[nodiscard]] LevelRow levelRow(int storedLevel);

}  // namespace pavouk
