// The weapons as the player sees them: "Hra" drawn through the software renderer in an offscreen
// window, with five different weapons in the hands (two of them firing), the muzzle flash close up,
// all 23 weapon models side by side, and the view through the sniper rifle's scope. The pictures are kept in
// the build folder (screenshots/weapons/) for people to look at; each is checked for what must be on it.

#if __has_include("engine.h")

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "ai/core/ai_behaviors.h"
#include "anim/animation.h"
#include "engine.h"
#include "input/input_service.h"
#include "input/scripted_input.h"
#include "mesh/mesh_library.h"
#include "player/camerarotate.h"
#include "render/camera.h"
#include "render/mesh_renderer.h"
#include "scratch_dir.h"
#include "stb_image.h"
#include "store/settings.h"
#include "weapons/firearm.h"
#include "weapons/weapon_catalogue.h"
#include "weapons/weapon_selector.h"

namespace pavouk {
namespace {

namespace fs = std::filesystem;

constexpr float kDt = 1.0f / 30;

const fs::path kOut = fs::path(PAVOUK_BINARY_DIR) / "screenshots" / "weapons";

/// "Hra" in an offscreen window, the given weapon in the first slot, the spiders taken away.
struct WindowedLevel {
    testing::TempDir dir{"pavouk-weapon-picture"};
    Log log;
    std::unique_ptr<Engine> engine;
    ScriptedInput* script = nullptr;
    SceneObject* player = nullptr;
    weaponselector* selector = nullptr;

    bool start(int weapon) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        EngineConfig config;
        config.headless = false;
        config.seed = 5;
        config.dataDir = dir / "data";
        config.contentDir = PAVOUK_CONTENT_DIR;
        engine = Engine::create(log, config);
        if (!engine) return false;
        auto* input = engine->world().service<InputService>();
        script = static_cast<ScriptedInput*>(&input->addSource(std::make_unique<ScriptedInput>()));
        engine->settings().setInt("firstweapon", weapon);
        if (!engine->start("Hra")) return false;
        run(1);
        for (AIBehaviors* spider : engine->world().findObjectsOfType<AIBehaviors>())
            engine->world().destroy(spider->object());
        player = engine->world().findWithTag("Player");
        selector = player ? player->getComponent<weaponselector>() : nullptr;
        return selector != nullptr;
    }
    void run(int frames) {
        engine->runUntil([] { return false; }, frames, kDt);
    }
    [[nodiscard]] std::int64_t now() const { return engine->world().service<InputService>()->frame(); }
    [[nodiscard]] SceneObject* held() const { return selector->weaponAt(0); }
    /// The view tilted by `pitch` degrees (up positive), the weapon settled after its ready clip.
    void settle(float pitch) {
        auto* look = Camera::main(engine->world())->getComponent<camerarotate>();
        look->rotationY = pitch;
        run(60);
    }
    bool shoot(const fs::path& file) {
        fs::create_directories(file.parent_path());
        return engine->screenshot(file);
    }
};

/// An RGB picture.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    explicit Picture(const fs::path& file) {
        int n = 0;
        unsigned char* p = stbi_load(file.c_str(), &width, &height, &n, 3);
        if (!p) return;
        rgb.assign(p, p + static_cast<std::size_t>(width) * height * 3);
        stbi_image_free(p);
    }
    /// Pixels in the rectangle (fractions of the picture) for which `match` holds.
    template <class F>
    [[nodiscard]] int count(float x0, float y0, float x1, float y1, F match) const {
        int n = 0;
        for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
            for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x) {
                const unsigned char* c = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
                n += match(c[0], c[1], c[2]) ? 1 : 0;
            }
        return n;
    }
};

bool weaponGrey(int r, int g, int b) {
    // The weapons' steel, polymer and wood: darker than the sky and unlike the grass.
    return r < 140 && b < 150 && !(g > r + 25 && g > b + 10);
}

struct HeldCase {
    int weapon;
    const char* file;
    bool firing;
};

TEST(WeaponPicture, FiveWeaponsInTheHands) {
    for (const HeldCase c :
         {HeldCase{7, "held_revolver.png", false}, HeldCase{15, "held_pump_shotgun.png", false},
          HeldCase{17, "held_minigun_firing.png", true}, HeldCase{16, "held_crossbow.png", false},
          HeldCase{18, "held_flamethrower_firing.png", true}}) {
        SCOPED_TRACE(c.file);
        WindowedLevel level;
        ASSERT_TRUE(level.start(c.weapon));
        ASSERT_NE(level.held(), nullptr);
        level.settle(-2);
        if (c.firing) {
            level.script->at(level.now()).keyDown("mouse 0");
            level.run(40);
        }
        const fs::path file = kOut / c.file;
        ASSERT_TRUE(level.shoot(file));
        level.run(1);
        const Picture p(file);
        ASSERT_GT(p.width, 0);
        // The weapon fills a good part of the lower right of the view.
        EXPECT_GT(p.count(0.5f, 0.55f, 1, 1, weaponGrey), p.width * p.height / 40) << "the weapon is in view";
        if (c.weapon == 18) {
            EXPECT_GT(p.count(0.3f, 0.2f, 0.8f, 0.7f,
                              [](int r, int g, int b) { return r > 220 && g > 120 && b < 120; }),
                      2000)
                << "the flame";
        }
    }
}

TEST(WeaponPicture, TheMuzzleFlashIsSmallAndAtTheMuzzle) {
    WindowedLevel level;
    ASSERT_TRUE(level.start(0));
    level.settle(3);
    SceneObject* muzzle = level.held()->find("Muzzle");
    ASSERT_NE(muzzle, nullptr);
    // Before: the same view without the flash.
    const fs::path before = kOut / "muzzle_flash_before.png";
    ASSERT_TRUE(level.shoot(before));
    level.run(1);  // a picture is taken at the end of the next frame
    level.script->at(level.now()).keyDown("mouse 0");
    bool flashed = false;
    for (int i = 0; i < 30 && !flashed; ++i) {
        level.engine->frame(1.0f / 240);  // short frames: the flash lasts 0.05 s
        flashed = muzzle->activeSelf();
    }
    ASSERT_TRUE(flashed);
    const fs::path file = kOut / "muzzle_flash.png";
    ASSERT_TRUE(level.shoot(file));
    level.engine->frame(1.0f / 240);
    ASSERT_TRUE(muzzle->activeSelf()) << "the picture shows the flash";
    const Picture a(before);
    const Picture b(file);
    ASSERT_EQ(a.width, b.width);
    // The flash's colours: bright, warm, saturated (the grass, the sky and the weapon are none of
    // these). A small spot, on the weapon's side of the view in front of the grip; not a block.
    const auto flash = [](int r, int g, int bl) { return r > 220 && g > 170 && bl < 140; };
    // Where the pistol's muzzle is on screen: the far end of the slide, up and left of the grip.
    const int spot = b.count(0.58f, 0.58f, 0.72f, 0.8f, flash) - a.count(0.58f, 0.58f, 0.72f, 0.8f, flash);
    EXPECT_GT(spot, 30) << "the flash shows at the muzzle";
    EXPECT_LT(b.count(0, 0, 1, 1, flash) - a.count(0, 0, 1, 1, flash), a.width * a.height / 300)
        << "a small flash, not a block";
}

TEST(WeaponPicture, AllTwentyThreeModelsSideBySide) {
    WindowedLevel level;
    ASSERT_TRUE(level.start(0));
    World& world = level.engine->world();
    const auto catalogue = WeaponCatalogue::load(world);
    ASSERT_TRUE(catalogue);
    level.held()->setActive(false);
    level.selector->setEnabled(false);
    auto* look = Camera::main(world)->getComponent<camerarotate>();
    look->rotationY = 25;  // against the sky
    level.run(5);
    const Transform& eye = Camera::main(world)->transform();
    MeshLibrary& meshes = MeshLibrary::of(world);
    constexpr int kColumns = 6;
    const float cell = 0.62f;
    for (const WeaponEntry& e : catalogue->weapons()) {
        const int col = e.index % kColumns, row = e.index / kColumns;
        const auto mesh = meshes.load(e.mesh);
        const Vec3 size = mesh->bounds.size();
        const float fit = 0.9f * cell / std::max({size.x, size.y, size.z});
        SceneObject& o = world.createObject(e.object + " model");
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh = {e.mesh};
        r.material = {e.looks.front()};
        o.transform().setLocalScale(Vec3(fit));
        // Side on, barrel to the right, in a grid in front of the eye.
        const Quat side = eye.rotation() * angleAxis(90, kUp);
        o.transform().setRotation(side);
        const Vec3 at = eye.position() + eye.forward() * 3.2f +
                        eye.right() * ((static_cast<float>(col) - (kColumns - 1) * 0.5f) * cell) +
                        eye.up() * ((1.5f - static_cast<float>(row)) * cell * 0.75f);
        o.transform().setPosition(at - side * (mesh->bounds.center() * fit));
    }
    level.run(2);
    const fs::path file = kOut / "all_weapons.png";
    ASSERT_TRUE(level.shoot(file));
    level.run(1);  // the picture is written after the frame
    const Picture p(file);
    EXPECT_GT(p.count(0.1f, 0.1f, 0.9f, 0.9f, weaponGrey), p.width * p.height / 25)
        << "the models are on screen";
}

TEST(WeaponPicture, TheSniperScopeFillsTheViewWhileAiming) {
    WindowedLevel level;
    ASSERT_TRUE(level.start(11));
    level.settle(0);
    SceneObject* scope = level.held()->find("Scope");
    ASSERT_NE(scope, nullptr);
    EXPECT_FALSE(scope->activeSelf()) << "no reticle before aiming";
    level.script->at(level.now()).keyDown("mouse 1");
    level.run(45);  // the view narrows, then the scope takes over
    ASSERT_TRUE(scope->activeSelf());
    SceneObject* crosshair = level.player->parent()->find("HUD/Readouts/Crosshair");
    ASSERT_NE(crosshair, nullptr);
    EXPECT_FALSE(crosshair->activeSelf()) << "the reticle stands in for the HUD's crosshair";
    const fs::path file = kOut / "sniper_scope.png";
    ASSERT_TRUE(level.shoot(file));
    level.run(1);
    const Picture p(file);
    ASSERT_GT(p.width, 0);
    const auto black = [](int r, int g, int b) { return r < 12 && g < 12 && b < 12; };
    const auto area = [&](float x0, float y0, float x1, float y1) {
        return (x1 - x0) * (y1 - y0) * static_cast<float>(p.width * p.height);
    };
    // The sides and the lens's corners are black; the lens shows the level, crossed by the reticle.
    EXPECT_GT(p.count(0, 0, 0.15f, 1, black), 0.98f * area(0, 0, 0.15f, 1)) << "the left bar";
    EXPECT_GT(p.count(0.85f, 0, 1, 1, black), 0.98f * area(0.85f, 0, 1, 1)) << "the right bar";
    EXPECT_LT(p.count(0.4f, 0.3f, 0.48f, 0.45f, black), 0.2f * area(0.4f, 0.3f, 0.48f, 0.45f))
        << "the level through the lens";
    EXPECT_GT(p.count(0.3f, 0.495f, 0.45f, 0.505f, black), 0.05f * area(0.3f, 0.495f, 0.45f, 0.505f))
        << "the reticle's horizontal arm";
    level.script->at(level.now()).keyUp("mouse 1");
    level.run(30);
    EXPECT_FALSE(scope->activeSelf()) << "the reticle goes when the aim is let go";
    EXPECT_TRUE(crosshair->activeSelf());
}

}  // namespace
}  // namespace pavouk

#endif
