// The wave of each stored level: the twelve rows of the level table, and the rounds after them.

#include <gtest/gtest.h>

#include <climits>

#include "player/level_scenes.h"
#include "player/level_waves.h"

namespace pavouk {
namespace {

TEST(LevelWaves, RowsRoundsAndCountsOfStoredLevels) {
    struct Case {
        int stored;
        int row;
        int round;
        int count;
        int templatePosition;
        const char* name;
        const char* scene;
    } cases[] = {
        {0, 0, 0, 7, 8, " Tarantula", "Hra"},
        {5, 5, 0, 5, 3, " Black Widows", "Hra 6"},
        {11, 11, 0, 6, 4, " Skull Spiders", "Hra 6"},
        {12, 0, 1, 7 + 1, 8, " Tarantula", "Hra"},
        {13, 1, 1, 8 + 1, 7, " Geolycos", "Hra 2"},
        {12 * 3 + 9, 9, 3, 4 + 3, 2, " Robolings", "Hra 4"},
        // 2147483647 = 12 x 178956970 + 7; the extra spiders stop growing.
        {INT_MAX, 7, 178956970, 8 + kMaxExtraEnemies, 0, " Robot Spiders", "Hra 2"},
        {-1, 0, 0, 7, 8, " Tarantula", "Hra"},
        {INT_MIN, 0, 0, 7, 8, " Tarantula", "Hra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const LevelRow row = levelRow(c.stored);
        EXPECT_EQ(row.row, c.row);
        EXPECT_EQ(row.round, c.round);
        EXPECT_EQ(levelRound(c.stored), c.round);
        EXPECT_EQ(row.count, c.count);
        EXPECT_EQ(row.templatePosition, c.templatePosition);
        EXPECT_EQ(row.name, c.name);
        EXPECT_TRUE(row.complete);
        EXPECT_EQ(levelScene(c.stored), c.scene);
    }
}

TEST(LevelWaves, SceneTablesThatAreShortOrEmptyGiveNothingToSpawn) {
    const LevelRow shortTable = levelRow(3, {1, 2}, {0, 0, 0, 5}, {" A", " B", " C", " D"});
    EXPECT_FALSE(shortTable.complete);
    EXPECT_EQ(shortTable.count, 0);
    EXPECT_EQ(shortTable.templatePosition, 5);
    EXPECT_EQ(shortTable.name, " D");
    // A row that asks for no spiders gets none in later rounds either; a huge count does not overflow.
    EXPECT_EQ(levelRow(14, {0, 0, 0}, {0, 0, 0}, {"", "", ""}).count, 0);
    EXPECT_EQ(levelRow(12, {INT_MAX}, {0}, {""}).count, INT_MAX);
}

TEST(LevelWaves, TheNextSceneFollowsTheChainAndWraps) {
    EXPECT_EQ(nextLevelScene("Hra"), "Hra 2");
    EXPECT_EQ(nextLevelScene("Hra 5"), "Hra 6");
    EXPECT_EQ(nextLevelScene("Hra 6"), "Hra");
    EXPECT_FALSE(nextLevelScene("menu"));
    EXPECT_FALSE(nextLevelScene("Hra 7"));
    EXPECT_FALSE(nextLevelScene("hra"));
}

}  // namespace
}  // namespace pavouk
