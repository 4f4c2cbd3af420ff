// The game's clock in a real window: without a display, swapping never blocks, so a game that let its
// frames queue up would count a fraction of the real time (and grow without bound in memory).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace pavouk {
namespace {

namespace fs = std::filesystem;

TEST(OffscreenFrameClock, GameTimeOfAWindowedRunMatchesTheWallTime) {
#if defined(__SANITIZE_ADDRESS__)
    // Under the sanitizers some frames (the menu's scene coming in) run past the longest frame the clock
    // counts, and it clamps them by design; the clock is measured in the optimised build.
    GTEST_SKIP() << "the frame clock is measured in the optimised build";
#endif
    const testing::TempDir dir{"pavouk-frame-clock"};
    // The loading screen's wait and the menu after it: a clock that fell behind would still be waiting.
    testing::RunOptions offscreen;
    offscreen.env = {{"SDL_VIDEODRIVER", "offscreen"}};
    const testing::ProcessResult r = testing::runProgram(
        {PAVOUK_EXE, "--windowed", "--frames", "600", "--data-dir", (dir / "data").string(), "--cache-dir",
         (dir / "cache").string(), "--log", (dir / "log").string()},
        offscreen);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = testing::readText(dir / "log");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m,
                                  std::regex(R"(info: APP: (\d+) frames in ([0-9.e+-]+) s of game time and )"
                                             R"(([0-9.e+-]+) s of wall time)")))
        << text;
    EXPECT_EQ(m[1], "600");
    const double game = std::stod(m[2]), wall = std::stod(m[3]);
    ASSERT_GT(wall, 0);
    EXPECT_NEAR(game / wall, 1.0, 0.1) << "game " << game << " s, wall " << wall << " s";
}

}  // namespace
}  // namespace pavouk
