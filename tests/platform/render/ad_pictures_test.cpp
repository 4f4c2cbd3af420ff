// The pictures of the house adverts, rendered from the game's own models: a black widow close up
// and the rocket launcher on a crate, each 600 x 500 under <build>/render_out/ads/.
// tools/make-ad-pictures copies them into content/textures/ads/ with a view of a level.

#include <gtest/gtest.h>

#include <filesystem>

#include "anim/anim_types.h"
#include "core/content.h"
#include "png_reader.h"
#include "render/render_settings.h"
#include "render/skinned_mesh_renderer.h"
#include "render_fixture.h"
#include "scene/templates.h"

namespace pavouk::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 600;
constexpr int kHeight = 500;

struct AdStage {
    AdStage() : r(false, kWidth, kHeight) {
        registerRenderTypes(r.world.types());
        registerAnimTypes(r.world.types());
        templates = std::make_unique<TemplateLibrary>(r.world, *r.world.service<Content>());
        if (!r.render) return;
        r.render->quality().setQualityLevel(5);
        auto& settings = r.world.createObject("Settings").addComponent<RenderSettings>();
        settings.sunDirection = {0.5f, -0.7f, 0.5f};
        settings.fogStart = 30;
        settings.fogEnd = 90;
        MeshRenderer& ground = r.box({0, 0, 0}, Vec3(1), 0, "meshes/ground/ground.json");
        ground.material = {"materials/ground_grass.json"};
        ground.castShadows = false;
    }

    /// Draws a few frames and writes the picture; fails the test on a stand-in mesh or an empty frame.
    void capture(const std::string& name) {
        const fs::path dir = fs::path(PAVOUK_BINARY_DIR) / "render_out" / "ads";
        fs::create_directories(dir);
        const std::string path = (dir / name).string();
        r.step(3);
        r.render->captureScreenshot(path);
        r.step();
        const Image img = readPng(path);
        ASSERT_EQ(img.width, kWidth);
        ASSERT_EQ(img.height, kHeight);
        int magenta = 0, distinct = 0;
        std::uint8_t lastRed = 0;
        for (std::size_t p = 0; p + 3 < img.rgba.size(); p += 4) {
            magenta += img.rgba[p] > 200 && img.rgba[p + 1] < 60 && img.rgba[p + 2] > 200;
            distinct += img.rgba[p] != lastRed;
            lastRed = img.rgba[p];
        }
        EXPECT_EQ(magenta, 0) << name << ": a mesh or material fell back to the stand-in";
        EXPECT_GT(distinct, kWidth * kHeight / 20) << name << " is nearly one flat colour";
    }

    RenderWorld r;
    std::unique_ptr<TemplateLibrary> templates;
};

TEST(AdPicturesPicture, SpiderAndWeaponFromTheGamesModels) {
    AdStage stage;
    ASSERT_NE(stage.r.render, nullptr);

    // The black widow, low and close, its red hourglass towards the camera's side.
    SceneObject* widow = stage.templates->spawn(TemplateRef{"templates/spiders/models/black_widow.json"},
                                                Vec3(0), eulerToQuat({0, 200, 0}));
    ASSERT_NE(widow, nullptr);
    stage.r.step(2);
    const Bounds b = widow->getComponent<SkinnedMeshRenderer>()->bounds();
    const float reach = std::max(b.size().x, b.size().z);
    Camera& cam = stage.r.camera(Vec3(0));
    cam.fieldOfView = 45;
    cam.transform().setPosition(b.center() + Vec3(0.35f, 0.55f, -1.15f) * reach);
    cam.transform().lookAt(b.center());
    stage.capture("black_widow.png");
    stage.r.world.destroy(*widow);

    // The rocket launcher lying across a wooden crate.
    MeshRenderer& crate = stage.r.box({0, 0.35f, 0}, Vec3(1.2f, 0.7f, 0.8f));
    crate.material = {"materials/wood_planks.json"};
    MeshRenderer& launcher = stage.r.box({0, 0.8f, 0}, Vec3(1), 0, "meshes/weapons/rocket_launcher.json");
    launcher.object().transform().setEulerAngles({0, 70, 0});
    stage.r.step();
    const Bounds l = launcher.bounds();
    const float size = std::max({l.size().x, l.size().y, l.size().z});
    cam.fieldOfView = 40;
    cam.transform().setPosition(l.center() + Vec3(-0.3f, 0.4f, -1.0f) * size * 1.25f);
    cam.transform().lookAt(l.center());
    stage.capture("rocket_launcher.png");
    for (const LogLine& line : stage.r.capture.lines()) EXPECT_EQ(line.level, LogLevel::Info) << line.text;
}

}  // namespace
}  // namespace pavouk::testing
