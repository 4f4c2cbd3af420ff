// Pictures of the default content: every asset on a grid (gallery.png), and a small level scene
// with the weapon camera on top (showcase.png). Both also check that nothing fell back to the
// magenta stand-in.

#include <gtest/gtest.h>

#include <filesystem>

#include "png_reader.h"
#include "render/particle_system.h"
#include "render/render_settings.h"
#include "render_fixture.h"
#include "spider_layout.h"

namespace pavouk::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kWeaponLayer = 8;

// Counts pixels with strong red and blue but little green, so (255, 0, 255) counts and white does
// not. An image that failed to load has no bytes and gives 0, which would look like success; the
// tests therefore assert the width before they rely on this count.
int magentaPixels(const Image& img) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4)
        n += img.rgba[i] > 200 && img.rgba[i + 1] < 60 && img.rgba[i + 2] > 200;
    return n;
}

// Gives each test a fresh 1280x720 world that really draws, unlike the headless default of
// RenderWorld. The pictures go to render_out under the build directory and stay there for a person
// to look at.
struct ShowcaseTest : ::testing::Test {
    RenderWorld r{false, 1280, 720};
    fs::path dir = fs::path(PAVOUK_BINARY_DIR) / "render_out";

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so neither the lines below
        // nor the tests use a null render service.
        ASSERT_NE(r.render, nullptr);
        fs::create_directories(dir);
        r.render->quality().setQualityLevel(5);
    }
    // Builds on box(), with the scale the same on all axes and yaw in degrees about the vertical
    // axis. The returned renderer lets a caller change more in the same statement, as the ground
    // does to turn off its shadows.
    MeshRenderer& place(const char* mesh, const char* material, const Vec3& position, float yaw = 0,
                        float scale = 1, int layer = 0) {
        MeshRenderer& m = r.box(position, Vec3(scale), layer, mesh);
        m.material = {material};
        m.transform().setEulerAngles({0, yaw, 0});
        return m;
    }
    Image shoot(const std::string& name) {
        const std::string path = (dir / name).string();
        // Two frames run before the request, and one more after it gives the renderer a frame in
        // which to write the file. Reading before that last step could find no picture.
        r.step(2);
        r.render->captureScreenshot(path);
        r.step();
        return readPng(path);
    }
};

TEST_F(ShowcaseTest, Gallery) {
    // Pairs of mesh and material, laid out in this order in rows of seven. The 26 entries fill
    // three rows and five places of the fourth.
    const std::vector<std::pair<const char*, const char*>> assets = {
        {"meshes/weapons/pistol.json", "materials/weapon_steel.json"},
        {"meshes/weapons/smg.json", "materials/weapon_olive.json"},
        {"meshes/weapons/rifle.json", "materials/weapon_steel.json"},
        {"meshes/weapons/rocket_launcher.json", "materials/weapon_steel.json"},
        {"meshes/weapons/rocket.json", "materials/weapon_steel.json"},
        {"meshes/weapons/grenade.json", "materials/weapon_steel.json"},
        {"meshes/weapons/case.json", "materials/brass.json"},
        {"meshes/props/crate_ammo.json", "materials/painted.json"},
        {"meshes/props/crate_health.json", "materials/painted.json"},
        {"meshes/props/crate_armor.json", "materials/painted.json"},
        {"meshes/props/barrel.json", "materials/painted.json"},
        {"meshes/props/wooden_crate.json", "materials/wood_planks.json"},
        {"meshes/buildings/house_small.json", "materials/house_plaster.json"},
        {"meshes/buildings/house_medium.json", "materials/house_plaster.json"},
        {"meshes/buildings/house_large.json", "materials/house_plaster.json"},
        {"meshes/buildings/shed.json", "materials/house_plaster.json"},
        {"meshes/vehicles/car_sedan.json", "materials/car_red.json"},
        {"meshes/vehicles/car_van.json", "materials/car_white.json"},
        {"meshes/ladders/ladder.json", "materials/wood_planks.json"},
        {"meshes/ladders/ladder_slanted.json", "materials/wood_planks.json"},
        {"meshes/nature/tree_pine.json", "materials/foliage.json"},
        {"meshes/nature/tree_round.json", "materials/painted.json"},
        {"meshes/nature/bush.json", "materials/painted.json"},
        {"meshes/nature/rock_small.json", "materials/rock.json"},
        {"meshes/nature/rock_large.json", "materials/rock.json"},
        {"meshes/weapons/muzzle_flash.json", "materials/muzzle_flash.json"},
    };
    auto& settings = r.world.createObject("Settings").addComponent<RenderSettings>();
    // The whole grid lies within 20 units of the camera, so fog that starts at 60 leaves the
    // colours of the assets alone.
    settings.fogStart = 60;
    settings.fogEnd = 200;
    place("meshes/ground/ground.json", "materials/ground_grass.json", {0, 0, 0}).castShadows = false;
    const int columns = 7;
    for (std::size_t i = 0; i < assets.size(); ++i) {
        const auto mesh = r.meshes->load(assets[i].first);
        const Vec3 size = mesh->bounds.size();
        // Scales the longest side to 1.7, below the 2.4 spacing, so a rifle and a house appear at
        // similar size. A mesh 3.4 units long gets a fit of 0.5.
        const float fit = 1.7f / std::max({size.x, size.y, size.z});
        // Column 3 of 0 to 6 sits at x = 0. Entry 9, for example, is in column 2 of row 1, which
        // gives x = (2 - 3) * 2.4 = -2.4 and z = 2.4.
        const float x = (static_cast<float>(i % columns) - (columns - 1) * 0.5f) * 2.4f;
        const float z = static_cast<float>(i / columns) * 2.4f;
        // The height lifts the lowest point of the mesh to the ground: with min.y = -0.5 and a fit
        // of 0.5, y becomes 0.25.
        MeshRenderer& m =
            place(assets[i].first, assets[i].second, {x, -mesh->bounds.min.y * fit, z}, -35, fit);
        // The shift has no y part, because the height was settled when the mesh was placed.
        m.transform().setPosition(m.transform().position() -
                                  Vec3(mesh->bounds.center().x, 0, mesh->bounds.center().z) * fit);
    }
    // This is the next free cell after the table, column 5 of row 3: (5 - 3) * 2.4 = 4.8 and 3 *
    // 2.4 = 7.2. One more table entry would land on the spider, so move it when the list grows.
    SceneObject& spider = buildSpider(r.world, {4.8f, 0, 7.2f}, 200);
    spider.transform().setLocalScale(Vec3(0.6f));
    r.camera({0, 9.5f, -7}, {42, 0, 0});
    const Image img = shoot("gallery.png");
    ASSERT_EQ(img.width, 1280);
    EXPECT_EQ(magentaPixels(img), 0);
    EXPECT_EQ(r.capture.count(LogLevel::Error), 0u);
}

TEST_F(ShowcaseTest, LevelScene) {
    auto& settings = r.world.createObject("Settings").addComponent<RenderSettings>();
    settings.sunDirection = {0.62f, -0.55f, 0.35f};
    settings.fogStart = 18;

    place("meshes/ground/hills.json", "materials/terrain.json", {0, 0, 0}).castShadows = false;
    place("meshes/ground/road.json", "materials/painted.json", {0, 0, 20}).castShadows = false;
    place("meshes/buildings/house_small.json", "materials/house_plaster.json", {-9.5f, 0, 6}, 90);
    place("meshes/buildings/house_medium.json", "materials/house_plaster.json", {11.5f, 0, 13}, -90);
    place("meshes/buildings/house_large.json", "materials/house_plaster.json", {-14, 0, 29}, 90);
    place("meshes/buildings/shed.json", "materials/house_plaster.json", {9, 0, -1.5f}, -90);
    place("meshes/ladders/ladder.json", "materials/wood_planks.json", {-11, 0, 22.9f}, 180);
    place("meshes/vehicles/car_sedan.json", "materials/car_red.json", {2, 0, 4}, 8);
    place("meshes/vehicles/car_van.json", "materials/car_white.json", {-2.2f, 0, 19}, 176);
    place("meshes/vehicles/car_sedan.json", "materials/car_yellow.json", {6.6f, 0, 24}, 90);
    place("meshes/vehicles/car_sedan.json", "materials/car_blue.json", {2.1f, 0, 40}, 180);
    place("meshes/props/crate_ammo.json", "materials/painted.json", {-3.3f, 0, -5.2f}, 20);
    place("meshes/props/crate_health.json", "materials/painted.json", {-4.4f, 0, -4.2f}, -15);
    place("meshes/props/crate_armor.json", "materials/painted.json", {-2.5f, 0, -3.7f}, 40);
    place("meshes/props/barrel.json", "materials/painted.json", {4.6f, 0, -3.5f});
    place("meshes/props/wooden_crate.json", "materials/wood_planks.json", {5.8f, 0, -2}, 10);
    place("meshes/props/wooden_crate.json", "materials/wood_planks.json", {5.7f, 1, -2.1f}, 35);
    place("meshes/props/wooden_crate.json", "materials/wood_planks.json", {6.9f, 0, -2.6f}, -12);
    const std::vector<std::pair<const char*, Vec3>> scenery = {
        {"meshes/nature/tree_pine.json", {-18, 0, 12}},    {"meshes/nature/tree_pine.json", {-16, 0, -4}},
        {"meshes/nature/tree_pine.json", {18, 0, 31}},     {"meshes/nature/tree_pine.json", {21, 0, 3}},
        {"meshes/nature/tree_pine.json", {-7, 0, 44}},     {"meshes/nature/tree_pine.json", {-22, 0, 2}},
        {"meshes/nature/tree_round.json", {15.5f, 0, -7}}, {"meshes/nature/tree_round.json", {-21, 0, 21}},
        {"meshes/nature/tree_round.json", {13, 0, 44}},    {"meshes/nature/tree_round.json", {-6.5f, 0, -2}},
        {"meshes/nature/bush.json", {-6, 0, 10.5f}},       {"meshes/nature/bush.json", {7.5f, 0, 8}},
        {"meshes/nature/bush.json", {-6.4f, 0, 2.5f}},     {"meshes/nature/rock_small.json", {-5, 0, 14}},
        {"meshes/nature/rock_small.json", {7.5f, 0, 34}},  {"meshes/nature/rock_large.json", {-25, 0, 36}},
        {"meshes/nature/rock_large.json", {24, 0, 18}},
    };
    for (std::size_t i = 0; i < scenery.size(); ++i) {
        // Looks for the word anywhere in the path, so a mesh named "rocket" would get the rock
        // material too. Everything else in this list, the pines included, uses the painted one.
        const bool rock = std::string(scenery[i].first).find("rock") != std::string::npos;
        // Yaw and size come from the index, which varies the plants yet gives the same scene on
        // each run. Entry 5 is turned by 235 degrees and scaled by 1.08; the scale repeats after
        // four entries, from 1 to 1.24. Reordering the list changes the picture.
        place(scenery[i].first, rock ? "materials/rock.json" : "materials/painted.json", scenery[i].second,
              static_cast<float>(i) * 47.0f, 1 + 0.08f * static_cast<float>(i % 4));
    }
    buildSpider(r.world, {0.8f, 0, 11}, 195);
    buildSpider(r.world, {-4.2f, 0, 8.5f}, 150, "materials/spider_black.json");
    buildSpider(r.world, {4.2f, 0, 15}, 235, "materials/spider_venom.json");

    // The van burns: flames and a column of smoke.
    SceneObject& fire = r.world.createObject("Fire");
    // Above the van placed at (-2.2, 0, 19) and a little further along z. The smoke starts at the
    // same x and z, 0.8 higher.
    fire.transform().setPosition({-2.2f, 1.4f, 20.2f});
    auto& flames = fire.addComponent<ParticleSystem>();
    // At 60 a second and 0.7 s of life, about 42 flames are alive at a time. The end colour has
    // zero alpha, so they fade out instead of vanishing.
    flames.emissionRate = 60, flames.lifetime = 0.7f, flames.startSpeed = 1.6f, flames.spread = 25;
    flames.shapeSize = {1.4f, 0.3f, 2.5f}, flames.startSize = 0.9f, flames.endSize = 0.2f;
    flames.startColor = {1, 0.62f, 0.2f, 0.9f}, flames.endColor = {1, 0.25f, 0.05f, 0},
    flames.additive = true;
    SceneObject& smokeObject = r.world.createObject("Smoke");
    smokeObject.transform().setPosition({-2.2f, 2.2f, 20.2f});
    auto& smoke = smokeObject.addComponent<ParticleSystem>();
    // 25 a second for 4 s settles at about 100 puffs, which grow from 1.2 to 4.5 while they fade.
    smoke.emissionRate = 25, smoke.lifetime = 4, smoke.startSpeed = 2.2f, smoke.spread = 12,
    smoke.drag = 0.15f;
    smoke.shapeSize = {1, 0.2f, 1.5f}, smoke.startSize = 1.2f, smoke.endSize = 4.5f;
    smoke.startColor = {0.22f, 0.21f, 0.2f, 0.75f}, smoke.endColor = {0.45f, 0.45f, 0.47f, 0};
    // 240 steps are 4 s, the lifetime of the smoke, so its count has levelled off by the end.
    // Calling simulate() on the two systems leaves the rest of the world where it is.
    for (int i = 0; i < 240; ++i) {  // let the column rise before the picture
        flames.simulate(1.0f / 60);
        smoke.simulate(1.0f / 60);
    }

    // The player's view: the main camera and, drawn over it, the weapon camera with the rifle.
    Camera& main = r.camera({-1.2f, 1.75f, -10}, {2, 6, 0});
    main.fieldOfView = 65;
    main.farClipPlane = 80;
    // Clears the bit of layer 8 and keeps the others, so the main camera doesn't draw the weapon a
    // second time from its own, wider view.
    main.cullingMask = LayerMask{~(1u << kWeaponLayer)};
    // As a child of the main camera's object, it follows that camera's position and direction, and
    // the rifle below it does the same.
    SceneObject& weaponCamera = r.world.createObject("WeaponCamera", &main.object());
    auto& wc = weaponCamera.addComponent<Camera>();
    // Clearing depth alone keeps the main camera's picture as the background, while scenery close
    // to the player can't hide the rifle. The near plane is close because the weapon sits less
    // than a unit away.
    wc.fieldOfView = 32, wc.depth = 1, wc.clearFlags = ClearFlags::DepthOnly, wc.nearClipPlane = 0.05f;
    wc.cullingMask = LayerMask::only(kWeaponLayer);
    SceneObject& rifle = r.world.createObject("arms@rifle", &weaponCamera);
    rifle.setLayer(kWeaponLayer);
    rifle.transform().setLocalPosition({0.17f, -0.19f, 0.66f});
    rifle.transform().setLocalEulerAngles({-2, -5, 0});
    auto& rifleMesh = rifle.addComponent<MeshRenderer>();
    rifleMesh.mesh = {"meshes/weapons/rifle.json"};
    rifleMesh.material = {"materials/weapon_steel.json"};
    for (const char* part : {"meshes/weapons/rifle_magazine.json"}) {
        SceneObject& o = r.world.createObject("clipShell", &rifle);
        // The magazine and the flash get the layer as well. A part on another layer would fail the
        // weapon camera's mask and be drawn by the main camera instead.
        o.setLayer(kWeaponLayer);
        auto& m = o.addComponent<MeshRenderer>();
        m.mesh = {part};
        m.material = {"materials/weapon_steel.json"};
    }
    SceneObject& flash = r.world.createObject("muzzle", &rifle);
    flash.setLayer(kWeaponLayer);
    flash.transform().setLocalPosition({0, 0.025f, 0.86f});
    flash.transform().setLocalEulerAngles({0, 0, 25});
    flash.transform().setLocalScale(Vec3(1.3f));
    auto& flashMesh = flash.addComponent<MeshRenderer>();
    flashMesh.mesh = {"meshes/weapons/muzzle_flash.json"};
    flashMesh.material = {"materials/muzzle_flash.json"};

    const Image img = shoot("showcase.png");
    ASSERT_EQ(img.width, 1280);
    EXPECT_EQ(magentaPixels(img), 0);
    EXPECT_EQ(r.capture.count(LogLevel::Error), 0u);
    EXPECT_GT(r.render->stats().draws, 40);
    // Flames and smoke together hold about 142 particles once settled, so the bound leaves room
    // for some that are not drawn.
    EXPECT_GT(r.render->stats().particles, 100);
}

}  // namespace
}  // namespace pavouk::testing
