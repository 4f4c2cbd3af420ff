// The first level as a player sees it: the real executable started in "Hra" under the software
// renderer (an offscreen window), its last frame saved and looked at. The picture is kept in the build
// folder (screenshots/hra.png) for people to look at too. Skipped when the executable is not built.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "player_fixture.h"
#include "run_program.h"
#include "stb_image.h"

namespace pavouk::player_test {
namespace {

namespace fs = std::filesystem;

const fs::path kExe = fs::path(PAVOUK_BINARY_DIR) / "apps" / "pavouk";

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

TEST(HraPicture, TheLevelAndItsReadoutsAreOnScreen) {
    if (!fs::exists(kExe)) GTEST_SKIP() << kExe << " is not built";
    TempDir dir;
    const fs::path shot = dir / "hra.png";
    // 200 frames: the first weapon is in the hands by then (the selector readies it after 2 s).
    pavouk::testing::RunOptions offscreen;
    offscreen.env = {{"SDL_VIDEODRIVER", "offscreen"}};
    const pavouk::testing::ProcessResult r = pavouk::testing::runProgram(
        {kExe.string(), "--scene", "Hra", "--frames", "200", "--fixed-dt", "0.0166667", "--windowed",
         "--size", "1280x720", "--data-dir", (dir / "data").string(), "--cache-dir", (dir / "cache").string(),
         "--log", (dir / "log").string(), "--screenshot", shot.string()},
        offscreen);
    ASSERT_EQ(r.status, 0) << r.err;
    const Picture p = load(shot);
    ASSERT_EQ(p.width, 1280) << r.err;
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
