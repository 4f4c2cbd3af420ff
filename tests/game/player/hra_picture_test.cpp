// The first level as a player sees it: the real executable started in "Hra" under the software
// renderer (an offscreen window), its last frame saved and looked at. The picture is kept in the build
// folder (screenshots/hra.png) for people to look at too. Skipped when the executable is not built.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "player_fixture.h"
#include "stb_image.h"

extern char** environ;

namespace pavouk::player_test {
namespace {

namespace fs = std::filesystem;

const fs::path kExe = fs::path(PAVOUK_BINARY_DIR) / "apps" / "pavouk";

/// Runs the executable with `args` and the extra environment; returns its exit status (-1: not run).
int run(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
        const fs::path& errFile) {
    std::vector<std::string> all{kExe.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

/// An RGB picture read from a PNG.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    [[nodiscard]] Vec3 at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i] / 255.0f, rgb[i + 1] / 255.0f, rgb[i + 2] / 255.0f};
    }
    /// Pixels of a rectangle (in 1280x720 reference pixels) for which `match` holds.
    [[nodiscard]] int count(int x0, int y0, int x1, int y1, const std::function<bool(Vec3)>& match) const {
        int n = 0;
        for (int y = y0 * height / 720; y < y1 * height / 720; ++y)
            for (int x = x0 * width / 1280; x < x1 * width / 1280; ++x) n += match(at(x, y)) ? 1 : 0;
        return n;
    }
};

Picture load(const fs::path& file) {
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
    if (!data) return p;
    p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 3);
    stbi_image_free(data);
    return p;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(HraPicture, TheLevelAndItsReadoutsAreOnScreen) {
    if (!fs::exists(kExe)) GTEST_SKIP() << kExe << " is not built";
    TempDir dir;
    const fs::path shot = dir / "hra.png";
    // 200 frames: the first weapon is in the hands by then (the selector readies it after 2 s).
    const int status = run({"--scene", "Hra", "--frames", "200", "--fixed-dt", "0.0166667", "--windowed",
                            "--size", "1280x720", "--data-dir", (dir / "data").string(), "--log",
                            (dir / "log").string(), "--screenshot", shot.string()},
                           {"SDL_VIDEODRIVER=offscreen"}, dir / "stderr");
    ASSERT_EQ(status, 0) << readFile(dir / "stderr");
    const Picture p = load(shot);
    ASSERT_EQ(p.width, 1280) << readFile(dir / "stderr");
    ASSERT_EQ(p.height, 720);
    std::error_code ec;
    fs::create_directories(fs::path(PAVOUK_BINARY_DIR) / "screenshots", ec);
    fs::copy_file(shot, fs::path(PAVOUK_BINARY_DIR) / "screenshots" / "hra.png",
                  fs::copy_options::overwrite_existing, ec);

    // The world: sky above (beside the kill readout at the top centre), grass below.
    const Vec3 sky = p.at(1000, 40);
    EXPECT_GT(sky.z, sky.x + 0.15f) << "blue sky";
    EXPECT_GT(p.count(0, 600, 400, 720, [](Vec3 c) { return c.y > c.x + 0.1f && c.y > c.z + 0.1f; }), 20000)
        << "grass at the bottom left";
    // The readouts: white health and light-blue armour text on their panel, yellow ammunition text.
    EXPECT_GT(p.count(32, 22, 300, 58, [](Vec3 c) { return c.x > 0.9f && c.y > 0.9f && c.z > 0.9f; }), 300)
        << "\"Health : 100\"";
    EXPECT_GT(p.count(32, 62, 300, 98, [](Vec3 c) { return c.z > 0.9f && c.x < 0.75f && c.x > 0.5f; }), 300)
        << "\"Armor  : 100\"";
    EXPECT_GT(p.count(1050, 96, 1260, 146, [](Vec3 c) { return c.x > 0.9f && c.y > 0.78f && c.z < 0.75f; }),
              200)
        << "the ammunition readout";
    EXPECT_GT(p.count(380, 18, 900, 62, [](Vec3 c) { return c.x > 0.9f && c.y > 0.9f && c.z > 0.9f; }), 300)
        << "\"Kill: 7 Tarantula\"";
    EXPECT_GT(p.count(628, 346, 652, 374, [](Vec3 c) { return c.x > 0.85f && c.y > 0.85f && c.z > 0.85f; }),
              20)
        << "the crosshair";
}

}  // namespace
}  // namespace pavouk::player_test
