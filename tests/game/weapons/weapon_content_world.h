#pragma once
// A small world for the tests of the game's own weapon templates: every component type, the game's
// content and layers, a first run's stored settings, and the player (inactive until a test holds a
// weapon) with its camera, as the level builds them. The log is printed when a test fails.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "anim/anim_types.h"
#include "audio/audio_types.h"
#include "core/content.h"
#include "destruction/register_destruction.h"
#include "game_types.h"
#include "menu/first_run.h"
#include "object_builders.h"
#include "physics/colliders.h"
#include "render/camera.h"
#include "render/render_service.h"
#include "scene/build_list.h"
#include "ui/ui_types.h"
#include "weapon_world.h"

namespace pavouk::weapons_test {

struct WeaponContentWorld : ::testing::Test {
    TempDir dir;
    Log log;
    LogCapture captured{log};
    World world;
    Content& content = world.addService(std::make_unique<Content>(PAVOUK_CONTENT_DIR));
    PhysicsWorld& physics = world.addService(std::make_unique<PhysicsWorld>(world));
    InputService& input = world.addService(std::make_unique<InputService>(log));
    ScriptedInput& script = static_cast<ScriptedInput&>(input.addSource(std::make_unique<ScriptedInput>()));
    AudioService& audio = world.addService(std::make_unique<AudioService>(world, AudioDeviceMode::Silent));
    TemplateLibrary* templates = nullptr;
    SceneObject* player = nullptr;
    SceneObject* camera = nullptr;
    /// Called after every stepped frame (a test that watches objects come and go).
    std::function<void()> afterStep;

    /// `seed`: the world's random numbers (spreads, the dice of the effects).
    explicit WeaponContentWorld(std::uint64_t seed) : world(log, seed) {
        EXPECT_TRUE(BuildList::load(content, log, world.layers()));
        registerPhysicsTypes(world.types());
        registerRenderTypes(world.types());
        registerAnimTypes(world.types());
        registerAudioTypes(world.types());
        registerUiTypes(world.types());
        registerGameTypes(world.types());
        registerDestructionTypes(world.types());
        templates = &world.addService(std::make_unique<TemplateLibrary>(world, content));
        // A first run: the pistol, the machine gun and the submachine gun in the slots.
        initialiseStoredSettings(world.addService(Settings::open(dir.path() / "settings.db", log)));
        player = &world.createObject("Player");
        player->setTag("Player");
        player->setLayer(world.layers().find("Player"));
        player->setActive(false);
        camera = &world.createObject("Main Camera", player);
        camera->setTag("MainCamera");
        camera->transform().setLocalPosition(Vec3(0, 1.75f, 0));
        camera->addComponent<Camera>();
    }
    ~WeaponContentWorld() override {
        if (HasFailure())
            for (const LogLine& l : captured.lines())
                std::fprintf(stderr, "%s: %s\n", std::string(logLevelName(l.level)).c_str(), l.text.c_str());
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world.step(kFrame);
            if (afterStep) afterStep();
        }
    }
    void stepFor(float seconds) { step(static_cast<int>(seconds / kFrame + 0.5f)); }
    /// A box of `size` centred at `at` (world) with the surface `tag`, recording the damage it takes.
    DamageProbe& target(const Vec3& at, const Vec3& size, const char* name = "Target",
                        const char* tag = "concrete") {
        SceneObject& w = pavouk::testing::placeObject(world, name, at);
        w.setTag(tag);
        w.setLayer(world.layers().find("Props"));
        w.addComponent<BoxCollider>().size = size;
        physics.syncTransforms();
        return w.addComponent<DamageProbe>();
    }
};

}  // namespace pavouk::weapons_test
