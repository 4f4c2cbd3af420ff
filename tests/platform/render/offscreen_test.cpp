// Draws real frames with OpenGL on SDL's offscreen driver (Mesa's llvmpipe) and checks pixels.

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "png_reader.h"
#include "render/particle_system.h"
#include "render/render_settings.h"
#include "render_fixture.h"

namespace pavouk::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kWeaponLayer = 8;

struct OffscreenTest : ::testing::Test {
    RenderWorld r{false, 320, 240};
    fs::path dir = fs::path(PAVOUK_BINARY_DIR) / "render_out";

    void SetUp() override {
        ASSERT_NE(r.render, nullptr) << "no GL window: "
                                     << (r.capture.lines().empty() ? "" : r.capture.lines().back().text);
        fs::create_directories(dir);
        // A uniform sky (horizon and zenith alike) with the sun behind the camera: no glow in view.
        auto& settings = r.world.createObject("Settings").addComponent<RenderSettings>();
        settings.skyColor = settings.fogColor = {0.4f, 0.6f, 0.8f};
        settings.sunDirection = {0, -0.5f, 1};
        unlit("test/red", {1, 0, 0, 1});
        unlit("test/blue", {0, 0, 1, 1});
    }
    void unlit(const char* path, const Vec4& color) {
        Material m;
        m.path = path;
        m.color = color;
        m.unlit = true;
        r.render->materials().add(m);
    }
    /// The game's two cameras at the origin: the main one without the weapon layer, and the narrow
    /// weapon camera drawing only that layer over it.
    std::pair<Camera&, Camera&> gameCameras() {
        Camera& main = r.camera({0, 0, 0});
        main.cullingMask = LayerMask{~(1u << kWeaponLayer)};
        Camera& weapon = r.camera({0, 0, 0}, Vec3(0), "Untagged");
        weapon.depth = 1;
        weapon.clearFlags = ClearFlags::DepthOnly;
        weapon.cullingMask = LayerMask::only(kWeaponLayer);
        weapon.fieldOfView = 32;
        return {main, weapon};
    }
    Image capture(const std::string& name, int frames = 1) {
        const std::string path = (dir / name).string();
        fs::remove(path);
        r.step(frames - 1);
        r.render->captureScreenshot(path);
        r.step();
        return readPng(path);
    }
};

TEST_F(OffscreenTest, WeaponCameraDrawsOverTheMainCameraBelowTheSky) {
    auto [main, weapon] = gameCameras();

    // The world's blue box is nearer than the weapon's red one, yet the weapon camera clears depth.
    r.box({0, 0, 0.9f}, Vec3(0.3f)).material = {"test/blue"};
    r.box({0, 0, 2}, Vec3(0.5f), kWeaponLayer).material = {"test/red"};
    // A box that failed to load shows magenta where the projection puts it.
    MeshRenderer& missing = r.box({-2, 0, 6}, Vec3(1), 0, "meshes/not_a_mesh.json");

    const Image img = capture("two_cameras.png");
    ASSERT_EQ(img.width, 320);
    ASSERT_EQ(img.height, 240);
    EXPECT_TRUE(colorNear(img.at(160, 120), {255, 0, 0}, 2));
    EXPECT_TRUE(colorNear(img.at(160, 236), {102, 153, 204}, 3)) << "sky at the top";
    const Vec3 p = main.worldToScreenPoint(missing.bounds().center());
    EXPECT_TRUE(colorNear(img.at(static_cast<int>(p.x), static_cast<int>(p.y)), {255, 0, 255}, 2));
    EXPECT_EQ(r.render->stats().views, 2);
    EXPECT_EQ(r.render->stats().draws, 3);
}

TEST_F(OffscreenTest, LitAndUnlitMaterialsFollowEachCameraFromFrameToFrame) {
    // Lit and unlit materials are drawn by programs of their own: each must get the projection of
    // the camera drawing it (the narrow weapon camera after the main one) and of the current frame.
    auto [main, weapon] = gameCameras();
    MeshRenderer& lit = r.box({-1.4f, 0, 6}, Vec3(0.8f));
    MeshRenderer& red = r.box({1.4f, 0, 6}, Vec3(0.8f));
    red.material = {"test/red"};
    MeshRenderer& blue = r.box({0.45f, -0.3f, 3}, Vec3(0.25f), kWeaponLayer);
    blue.material = {"test/blue"};

    const auto at = [](const Image& img, const Camera& cam, const MeshRenderer& box) {
        const Vec3 p =
            cam.worldToScreenPoint(box.bounds().center() - Vec3(0, 0, box.bounds().size().z * 0.5f));
        return img.at(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    for (int frame = 0; frame < 2; ++frame) {
        const Image img = capture("views_" + std::to_string(frame) + ".png");
        ASSERT_EQ(img.width, 320);
        const auto l = at(img, main, lit);
        EXPECT_GT(std::min({l[0], l[1], l[2]}), 150) << "the lit box in the sun, frame " << frame;
        EXPECT_LT(std::max({l[0], l[1], l[2]}) - std::min({l[0], l[1], l[2]}), 30) << "and white";
        EXPECT_TRUE(colorNear(at(img, main, red), {255, 0, 0}, 2)) << "frame " << frame;
        EXPECT_TRUE(colorNear(at(img, weapon, blue), {0, 0, 255}, 2)) << "frame " << frame;
        // The next frame looks from elsewhere: every box lands somewhere else on the screen.
        main.transform().setPosition({0.6f, 0.4f, 0.5f});
        weapon.transform().setPosition({-0.2f, 0.1f, 0});
    }
    EXPECT_EQ(r.capture.count(LogLevel::Error), 0u);
}

TEST_F(OffscreenTest, TheLastOfSeveralFramesIsWritten) {
    r.camera({0, 0, 0});
    MeshRenderer& box = r.box({-1, 0, 5}, Vec3(1));
    box.material = {"test/red"};
    // The box moves each frame; the image shows where it was in the last one.
    for (int i = 0; i < 4; ++i) {
        box.transform().setPosition({-1.5f + static_cast<float>(i), 0, 5});
        if (i == 3) r.render->captureScreenshot((dir / "moving.png").string());
        r.step();
    }
    const Image img = readPng((dir / "moving.png").string());
    ASSERT_EQ(img.width, 320);
    const Vec3 p = Camera::main(r.world)->worldToScreenPoint({1.5f, 0, 5});
    EXPECT_TRUE(colorNear(img.at(static_cast<int>(p.x), 120), {255, 0, 0}, 2));
    EXPECT_TRUE(r.capture.contains("RENDER: screenshot written to"));
}

TEST_F(OffscreenTest, LitSceneWithFogShadowsAndParticlesDrawsAtEveryQuality) {
    Camera& cam = r.camera({0, 2, -6}, {12, 0, 0});
    cam.farClipPlane = 60;
    auto& ground = r.box({0, -0.5f, 10}, {40, 1, 40});
    ground.castShadows = false;
    r.box({0, 0.5f, 0}, Vec3(1));
    auto& sparks = r.world.createObject("Sparks").addComponent<ParticleSystem>();
    sparks.transform().setPosition({1.5f, 1, 0});
    sparks.emissionRate = 200;
    sparks.additive = true;
    auto& dust = r.world.createObject("Dust").addComponent<ParticleSystem>();
    dust.transform().setPosition({-1.5f, 0.5f, 0});
    dust.emissionRate = 200;
    r.step(30);
    for (int q = 0; q < r.render->quality().levelCount(); ++q) {
        r.render->quality().setQualityLevel(q);
        const Image img = capture("quality_" + std::to_string(q) + ".png");
        ASSERT_EQ(img.width, 320) << "quality " << q;
        // The white box in the sun is bright; the ground beside its foot is darker where shaded.
        const Vec3 top = cam.worldToScreenPoint({0, 1.0f, -0.2f});
        const auto lit = img.at(static_cast<int>(top.x), static_cast<int>(top.y));
        EXPECT_GT(lit[0] + lit[1] + lit[2], 3 * 150) << "quality " << q;
        EXPECT_GT(r.render->stats().particles, 50) << "quality " << q;
    }
    EXPECT_EQ(r.capture.count(LogLevel::Error), 0u);
}

TEST_F(OffscreenTest, SunShadowDarkensTheGroundBehindACasterAndNothingElse) {
    // Seen from above, the box's shadow lies on the ground behind it (the sun shines along +z). At
    // every level with a shadow map the shaded ground is clearly darker than the open ground, and the
    // open ground and the box's own sunlit top are as bright as where no map is drawn at all: no
    // missing shadow, no shadow acne.
    Camera& cam = r.camera({0, 9, -5}, {55, 0, 0});
    cam.farClipPlane = 60;
    r.box({0, -0.5f, 5}, {40, 1, 40}).castShadows = false;
    r.box({0, 0.5f, 0}, Vec3(1));
    const Vec3 shaded(0, 0, 1.5f), open(2.5f, 0, 1.5f), far(-3, 0, 5), top(0.1f, 1, 0.1f);
    const auto brightness = [&](const Image& img, const Vec3& world) {
        const Vec3 p = cam.worldToScreenPoint(world);
        const auto c = img.at(static_cast<int>(p.x), static_cast<int>(p.y));
        return c[0] + c[1] + c[2];
    };
    r.render->quality().setQualityLevel(0);
    const Image unshadowed = capture("shadow_none.png", 3);
    ASSERT_EQ(unshadowed.width, 320);
    const int openLit = brightness(unshadowed, open);
    ASSERT_GT(openLit, 3 * 60) << "the open ground is lit";
    for (int q = 0; q < r.render->quality().levelCount(); ++q) {
        if (r.render->quality().level(q).shadows != ShadowQuality::Map) continue;
        r.render->quality().setQualityLevel(q);
        const Image img = capture("shadow_" + std::to_string(q) + ".png", 3);
        ASSERT_EQ(img.width, 320) << "quality " << q;
        EXPECT_LT(brightness(img, shaded) * 10, openLit * 8) << "in the box's shadow, quality " << q;
        for (const Vec3& sunny : {open, far, top})
            EXPECT_NEAR(brightness(img, sunny), brightness(unshadowed, sunny), 3 * 6)
                << "in the sun at " << sunny.x << ", " << sunny.y << ", " << sunny.z << ", quality " << q;
    }
    EXPECT_EQ(r.capture.count(LogLevel::Error), 0u);
}

TEST_F(OffscreenTest, SavingsDrawTheSamePictureAsDrawingEverythingEveryFrame) {
    // A row of like crates (drawn together), one that slides and then stops (its shadow first drawn
    // each frame, then kept with the others'), some behind the camera (culled), under the sun's map.
    Camera& cam = r.camera({0, 3, -7}, {18, 0, 0});
    cam.farClipPlane = 60;
    r.box({0, -0.5f, 10}, {40, 1, 40}).castShadows = false;
    for (int i = 0; i < 12; ++i) r.box({-5.5f + static_cast<float>(i), 0.5f, 4}, Vec3(0.6f));
    for (int i = 0; i < 4; ++i) r.box({static_cast<float>(i), 0.5f, -12}, Vec3(1));
    MeshRenderer& slider = r.box({-3, 0.75f, 1}, Vec3(1.5f));
    r.render->quality().setQualityLevel(3);

    struct Run {
        std::vector<Image> pictures;
        std::vector<int> drawCalls, shadowCasters;
    };
    const auto run = [&](const RenderTuning& tuning, const std::string& name) {
        r.render->setTuning(tuning);
        Run out;
        for (int frame = 0; frame < 40; ++frame) {
            // Slides for 20 frames, then stands.
            slider.transform().setPosition({-3 + 0.25f * static_cast<float>(std::min(frame, 20)), 0.75f, 1});
            if (frame == 12 || frame == 39) {
                out.pictures.push_back(capture(name + std::to_string(frame) + ".png"));
            } else {
                r.step();
            }
            out.drawCalls.push_back(r.render->stats().drawCalls);
            out.shadowCasters.push_back(r.render->stats().shadowCasters);
        }
        return out;
    };
    const Run saving = run(RenderTuning{}, "savings_on_");
    RenderTuning none;
    none.framesInFlight = 0;
    none.frustumCulling = none.instancing = none.shadowCache = false;
    const Run plain = run(none, "savings_off_");

    ASSERT_EQ(saving.pictures.size(), 2u);
    for (std::size_t k = 0; k < saving.pictures.size(); ++k) {
        const Image &a = saving.pictures[k], &b = plain.pictures[k];
        ASSERT_EQ(a.rgba.size(), b.rgba.size());
        ASSERT_FALSE(a.rgba.empty());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < a.rgba.size(); ++i)
            if (std::abs(a.rgba[i] - b.rgba[i]) > 2) ++differing;
        EXPECT_LE(differing, a.rgba.size() / 1000) << "picture " << k;
    }
    // Fewer calls for the same picture; once nothing has moved for a while, nothing is drawn into
    // the shadow map at all, while drawing everything redraws every caster each frame.
    EXPECT_LT(saving.drawCalls.back() * 2, plain.drawCalls.back());
    EXPECT_GT(saving.shadowCasters[12], 0) << "the slider moves: its shadow is drawn";
    EXPECT_EQ(saving.shadowCasters.back(), 0);
    EXPECT_GE(plain.shadowCasters.back(), 13);
    EXPECT_EQ(r.capture.count(LogLevel::Error), 0u);
}

TEST_F(OffscreenTest, GroundDrawnInPiecesLooksAsDrawnWhole) {
    // The level's hills: pieces outside the view are left out, those in full fog drawn in the fog's
    // colour alone, those beyond the sun's shadow without it. The picture must not change, wherever
    // the camera looks (along the sun, against it, down onto shadows).
    auto& settings = *r.world.findObjectOfType<RenderSettings>();
    settings.fogStart = 10;
    settings.fogEnd = 80;
    settings.shadowDistance = 60;
    r.box({0, 0, 0}, Vec3(1), 0, "meshes/ground/hills.json").castShadows = false;
    // Posts whose shadows fall 35 m from the camera, on a piece of the ground that starts 32 m away.
    for (int i = 0; i < 6; ++i) r.box({-10.0f + 4 * static_cast<float>(i), 2, 23}, {2, 4, 2});
    Camera& cam = r.camera({0, 4, -12});
    cam.farClipPlane = 150;
    r.render->quality().setQualityLevel(3);
    const Vec3 looks[] = {{8, 0, 0}, {4, 180, 0}, {35, 20, 0}, {2, 90, 0}};
    for (std::size_t k = 0; k < std::size(looks); ++k) {
        cam.transform().setEulerAngles(looks[k]);
        r.render->setTuning(RenderTuning{});
        const Image pieces = capture("ground_pieces_" + std::to_string(k) + ".png", 2);
        RenderTuning whole;
        whole.meshChunks = false;
        r.render->setTuning(whole);
        const Image one = capture("ground_whole_" + std::to_string(k) + ".png", 2);
        ASSERT_EQ(pieces.rgba.size(), one.rgba.size());
        ASSERT_FALSE(pieces.rgba.empty());
        int worst = 0;
        for (std::size_t i = 0; i < pieces.rgba.size(); ++i)
            worst = std::max(worst, std::abs(pieces.rgba[i] - one.rgba[i]));
        EXPECT_LE(worst, 2) << "look " << k;
    }
    EXPECT_EQ(r.capture.count(LogLevel::Error), 0u);
}

TEST_F(OffscreenTest, MaterialsSwitchAtRunTime) {
    r.camera({0, 0, 0});
    MeshRenderer& box = r.box({0, 0, 3}, Vec3(1));
    box.setMaterial({"test/red"});
    EXPECT_TRUE(colorNear(capture("switch_red.png").at(160, 120), {255, 0, 0}, 2));
    box.setMaterial({"test/blue"});
    EXPECT_EQ(box.sharedMaterial().path, "test/blue");
    EXPECT_TRUE(colorNear(capture("switch_blue.png").at(160, 120), {0, 0, 255}, 2));
    box.color = {1, 1, 1, 1};
    box.setMaterial({"materials/no_such_material.json"});
    EXPECT_TRUE(colorNear(capture("switch_missing.png").at(160, 120), {255, 0, 255}, 2))
        << "a missing material is magenta";
}

TEST(OffscreenTexture, TexturesAreSampledAndAMissingOneIsLeftOut) {
    // A content folder of its own: a green texture, and materials using it and a missing one.
    const fs::path root = fs::path(PAVOUK_BINARY_DIR) / "test_content" / "textures_test";
    fs::create_directories(root / "textures");
    fs::create_directories(root / "materials");
    const unsigned char green[4 * 4 * 3] = {0, 200, 0, 0, 200, 0, 0, 200, 0, 0, 200, 0, 0, 200, 0, 0, 200, 0,
                                            0, 200, 0, 0, 200, 0, 0, 200, 0, 0, 200, 0, 0, 200, 0, 0, 200, 0,
                                            0, 200, 0, 0, 200, 0, 0, 200, 0, 0, 200, 0};
    ASSERT_TRUE(stbi_write_png((root / "textures/green.png").c_str(), 4, 4, 3, green, 12));
    std::ofstream(root / "materials/green.json") << R"({ "texture": "textures/green.png", "unlit": true })";
    std::ofstream(root / "materials/lost.json") << R"({ "texture": "textures/lost.png", "unlit": true })";

    RenderWorld r(false, 160, 120, root.string());
    ASSERT_NE(r.render, nullptr);
    r.camera({0, 0, 0});
    MeshRenderer& left = r.box({-0.8f, 0, 3}, Vec3(1));
    left.material = {"materials/green.json"};
    MeshRenderer& right = r.box({0.8f, 0, 3}, Vec3(1));
    right.material = {"materials/lost.json"};
    const std::string path = (fs::path(PAVOUK_BINARY_DIR) / "render_out" / "textures.png").string();
    r.render->captureScreenshot(path);
    r.step();
    const Image img = readPng(path);
    ASSERT_EQ(img.width, 160);
    const Camera& cam = *Camera::main(r.world);
    const Vec3 l = cam.worldToScreenPoint({-0.8f, 0, 2.5f}), rp = cam.worldToScreenPoint({0.8f, 0, 2.5f});
    EXPECT_TRUE(colorNear(img.at(static_cast<int>(l.x), static_cast<int>(l.y)), {0, 200, 0}, 3));
    EXPECT_TRUE(colorNear(img.at(static_cast<int>(rp.x), static_cast<int>(rp.y)), {255, 255, 255}, 3))
        << "drawn without the texture it could not load";
    EXPECT_EQ(r.capture.count(LogLevel::Error, "RENDER: texture \"textures/lost.png\" could not be loaded"),
              1u);
}

TEST(HeadlessScreenshot, SaysThatNoImageExists) {
    RenderWorld r;
    r.camera({0, 0, 0});
    r.render->captureScreenshot("never.png");
    r.step();
    EXPECT_FALSE(fs::exists("never.png"));
    EXPECT_EQ(r.capture.count(LogLevel::Warning,
                              "screenshot \"never.png\" not written: a headless run draws no image"),
              1u);
}

}  // namespace
}  // namespace pavouk::testing
