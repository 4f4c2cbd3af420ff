// The bot through the real executable, the way a player starts the game: from the loading screen
// through the menu's level button to the reward panel of the stored level, and its line for the level.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "run_program.h"
#include "scratch_dir.h"

namespace pavouk {
namespace {

/// The game run headless by the bot for one level, on the store in `dir`; the log's text.
std::string playOneLevel(const testing::TempDir& dir, const std::string& name,
                         std::vector<std::string> extra) {
    std::vector<std::string> args{PAVOUK_EXE,
                                  "--headless",
                                  "--bot-levels",
                                  "1",
                                  "--frames",
                                  "20000",
                                  "--fail-on-error",
                                  "--data-dir",
                                  (dir / "data").string(),
                                  "--cache-dir",
                                  (dir / "cache").string(),
                                  "--log",
                                  (dir / name).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const testing::ProcessResult r = testing::runProgram(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return testing::readText(dir / name);
}

TEST(BotRun, FromTheLoadingScreenThroughTheMenuToTheRewardOfTheStoredLevel) {
    testing::TempDir dir{"pavouk-bot-run"};
    // A fresh store: the menu's first run stores level 0, whose button the bot presses.
    const std::string first = playOneLevel(dir, "first.log", {});
    EXPECT_NE(first.find("load done"), std::string::npos) << "the loading screen was passed";
    EXPECT_NE(first.find("BOT: \"Hra\" level 0: complete"), std::string::npos) << first;

    // The next start, with level 3 stored: the menu's fourth level button.
    const std::string log = playOneLevel(dir, "second.log", {"--set", "level=3"});
    std::smatch m;
    const std::regex line(
        R"(BOT: "Hra 4" level 3: complete after ([0-9.]+) s of game time, ([0-9]+) kills, ([0-9]+) shots, ([0-9]+) hits, ([0-9]+) health lost)");
    ASSERT_TRUE(std::regex_search(log, m, line)) << log;
    EXPECT_EQ(std::stoi(m[2]), 5) << "every spider of the wave";
    EXPECT_GE(std::stoi(m[3]), std::stoi(m[2])) << "a kill takes a shot at least";
    EXPECT_GE(std::stoi(m[4]), std::stoi(m[2])) << "a kill takes a hit at least";
    EXPECT_LT(std::stof(m[1]), 300) << "a newcomer's pace, or better";
    // One level asked, one line, and the run ended there (as a window closed would end it).
    EXPECT_EQ(log.find("BOT: ", log.find("BOT: ") + 1), std::string::npos);
}

}  // namespace
}  // namespace pavouk
