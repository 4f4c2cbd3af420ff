// The game's clock in a real window: without a display, swapping never blocks, so a game that let its
// frames queue up would count a fraction of the real time (and grow without bound in memory).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace pavouk {
namespace {

namespace fs = std::filesystem;

TEST(OffscreenFrameClock, GameTimeOfAWindowedRunMatchesTheWallTime) {
    const fs::path dir = fs::temp_directory_path() / ("pavouk-frame-clock-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The loading screen's wait and the menu after it: a clock that fell behind would still be waiting.
    std::vector<std::string> args{PAVOUK_EXE, "--windowed",          "--frames",
                                  "600",      "--data-dir",          (dir / "data").string(),
                                  "--log",    (dir / "log").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env{"SDL_VIDEODRIVER=offscreen"};
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("SDL_VIDEODRIVER=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string err = (dir / "stderr").string();
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    std::ifstream in(dir / "log");
    std::stringstream log;
    log << in.rdbuf();
    fs::remove_all(dir);
    std::smatch m;
    const std::string text = log.str();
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
