// A spider biting the player, as the player sees it: "Hra" drawn through the software renderer in an
// offscreen window, one Tarantula put two metres in front of the player and left to bite. The picture
// is kept in the build folder (screenshots/spider_bite.png) for people to look at.

#if __has_include("engine.h")

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>

#include "ai/core/ai_behaviors.h"
#include "engine.h"
#include "nav/nav_mesh_agent.h"
#include "player/camerarotate.h"
#include "player/playercontroller.h"
#include "render/camera.h"
#include "scratch_dir.h"
#include "shared/stored_keys.h"
#include "stb_image.h"
#include "store/settings.h"

namespace pavouk {
namespace {

namespace fs = std::filesystem;

TEST(SpiderBitePicture, ATarantulaBitesThePlayer) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    testing::TempDir dir{"pavouk-bite-picture"};
    Log log;
    EngineConfig config;
    config.headless = false;
    config.seed = 4;
    config.dataDir = dir / "data";
    config.contentDir = PAVOUK_CONTENT_DIR;
    std::unique_ptr<Engine> engine = Engine::create(log, config);
    ASSERT_TRUE(engine);
    engine->settings().setInt(kLevel, 0);
    ASSERT_TRUE(engine->start("Hra"));
    constexpr float kDt = 1.0f / 30;
    // Past the distance activator's first look (1 s in), which switches on the spiders near enough.
    engine->runUntil([] { return false; }, 40, kDt);
    World& world = engine->world();
    SceneObject* player = world.findWithTag("Player");
    ASSERT_TRUE(player);
    auto* pc = player->getComponent<playercontroller>();

    // One spider in front of the player; the rest of the wave sent away.
    std::vector<AIBehaviors*> spiders = world.findObjectsOfType<AIBehaviors>();
    ASSERT_FALSE(spiders.empty());
    AIBehaviors* biter = spiders.front();
    for (AIBehaviors* s : spiders)
        if (s != biter) world.destroy(s->object());
    const Vec3 ahead = player->transform().position() + player->transform().forward() * 2.4f;
    ASSERT_TRUE(biter->navigationAgent && biter->navigationAgent->warp(ahead));
    biter->ChangeActiveStateByName("Seek");
    const float before = pc->hitpoints + pc->ARpoints;
    const int frames = engine->runUntil(
        [&] { return biter->current()->name == "Attack" && pc->hitpoints + pc->ARpoints < before; }, 300,
        kDt);
    ASSERT_LT(frames, 300) << "the spider bites";

    // Look down at it, as the player would (bites kick the view up).
    Camera* camera = Camera::main(world);
    ASSERT_TRUE(camera);
    auto* look = camera->getComponent<camerarotate>();
    ASSERT_TRUE(look);
    const Vec3 d = biter->transform().position() + Vec3(0, 0.4f, 0) - camera->transform().position();
    look->rotationY = glm::degrees(std::atan2(d.y, glm::length(Vec2(d.x, d.z))));
    engine->runUntil([] { return false; }, 3, kDt);

    const fs::path out = fs::path(PAVOUK_BINARY_DIR) / "screenshots" / "spider_bite.png";
    fs::create_directories(out.parent_path());
    ASSERT_TRUE(engine->screenshot(out));
    engine->runUntil([] { return false; }, 1, kDt);
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(out.c_str(), &w, &h, &n, 3);
    ASSERT_TRUE(pixels) << out;
    // The spider fills the lower middle of the view: dark brown, unlike the grass and the sky.
    int dark = 0;
    for (int y = h / 2; y < h; ++y)
        for (int x = w / 3; x < 2 * w / 3; ++x) {
            const unsigned char* p = pixels + 3 * (y * w + x);
            if (p[0] < 110 && p[1] < 90 && p[2] < 80) ++dark;
        }
    stbi_image_free(pixels);
    EXPECT_GT(dark, w * h / 60) << "the spider is on screen";
}

}  // namespace
}  // namespace pavouk

#endif
