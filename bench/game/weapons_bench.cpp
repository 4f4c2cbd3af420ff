// One headless frame of a small level: the player with the three carried weapons of a first run, a
// floor, walls of every surface kind, physics, input, silent sound and the null renderer. Reported
// per frame, with the weapon held still and with the trigger held (rays, impact effects, cases,
// muzzle flashes and reloads).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "anim/anim_types.h"
#include "audio/audio_service.h"
#include "audio/audio_types.h"
#include "core/content.h"
#include "core/world.h"
#include "destruction/register_destruction.h"
#include "game_types.h"
#include "input/input_service.h"
#include "input/scripted_input.h"
#include "menu/first_run.h"
#include "physics/character_controller.h"
#include "physics/colliders.h"
#include "physics/physics_world.h"
#include "physics/register_physics.h"
#include "player/camerarotate.h"
#include "player/playercontroller.h"
#include "player/playerrotate.h"
#include "render/camera.h"
#include "render/render_service.h"
#include "scene/build_list.h"
#include "scene/templates.h"
#include "store/settings.h"
#include "ui/text_label.h"
#include "ui/ui_types.h"
#include "weapons/firearm.h"
#include "weapons/weapon_selector.h"

namespace pavouk {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// The level: built once per benchmark, stepped past the level start so the pistol is up.
struct Level {
    std::filesystem::path dataDir;
    // Declared before world, which is constructed from it; members are destroyed in reverse order,
    // so the log also outlives the world.
    Log log;
    World world{log, 11};
    // These four pointers own nothing: the world's services and objects hold what they point to,
    // and the constructor fills them in.
    ScriptedInput* script = nullptr;
    InputService* input = nullptr;
    SceneObject* player = nullptr;
    weaponselector* selector = nullptr;

    Level() {
        // mkdtemp writes the unique name over the six X characters in place, so it needs a
        // writable string, not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "pavouk-bench-XXXXXX").string();
        dataDir = mkdtemp(pattern.data());
        Content& content = world.addService(std::make_unique<Content>(PAVOUK_CONTENT_DIR));
        // Gets the world's layer table, so it has to run before the layers().find calls below.
        BuildList::load(content, log, world.layers());
        // The database sits in the newly made folder, so no settings carry over from an earlier
        // run.
        Settings& settings = world.addService(Settings::open(dataDir / "settings.db", log));
        initialiseStoredSettings(settings);
        // Component types are registered before the weapon rig is spawned, since a template refers
        // to them by name.
        registerPhysicsTypes(world.types());
        registerRenderTypes(world.types());
        registerAnimTypes(world.types());
        registerAudioTypes(world.types());
        registerUiTypes(world.types());
        registerGameTypes(world.types());
        registerDestructionTypes(world.types());
        RenderOptions render;
        render.headless = true;
        world.addService(RenderService::create(world, render));
        input = &world.addService(std::make_unique<InputService>(log));
        // The cast is valid because the source handed over is created as a ScriptedInput right
        // here; the input service owns it from now on.
        script = static_cast<ScriptedInput*>(&input->addSource(std::make_unique<ScriptedInput>()));
        TemplateLibrary& templates = world.addService(std::make_unique<TemplateLibrary>(world, content));
        world.addService(std::make_unique<PhysicsWorld>(world));
        world.addService(std::make_unique<AudioService>(world, AudioDeviceMode::Silent));

        const int ground = world.layers().find("Ground");
        const int props = world.layers().find("Props");
        SceneObject& floor = world.createObject("Floor");
        floor.setLayer(ground);
        floor.setTag("concrete");
        // A box 1 high centred at -0.5 has its top face at y = 0.
        floor.transform().setPosition(Vec3(0, -0.5f, 0));
        floor.addComponent<BoxCollider>().size = Vec3(60, 1, 60);
        const char* surfaces[] = {"concrete", "metal", "wood", "glass", "water", "flesh", "Untagged"};
        for (int i = 0; i < 7; ++i) {
            SceneObject& wall = world.createObject("Wall");
            wall.setLayer(props);
            wall.setTag(surfaces[i]);
            // Centres run from x = -3 to 3 and each wall is 1 wide, so the seven stand edge to
            // edge from -3.5 to 3.5. Half the height of 3 as y puts their feet on the floor.
            wall.transform().setPosition(Vec3(-3 + static_cast<float>(i), 1.5f, 10));
            wall.addComponent<BoxCollider>().size = Vec3(1, 3, 0.5f);
        }

        player = &world.createObject("Player");
        player->setTag("Player");
        player->setLayer(world.layers().find("Player"));
        // Kept inactive while components are added and wired, so the camera references, weapon
        // slots and ammo text are all set before setActive(true) below.
        player->setActive(false);
        player->transform().setPosition(Vec3(0, 1.0f, 0));
        auto& mover = player->addComponent<CharacterController>();
        mover.height = 1.8f;
        mover.radius = 0.4f;
        auto& controller = player->addComponent<playercontroller>();
        player->addComponent<playerrotate>();
        SceneObject& camera = world.createObject("Main Camera", player);
        camera.setTag("MainCamera");
        // With the player at y = 1, the camera starts 1.75 above the floor.
        camera.transform().setLocalPosition(Vec3(0, 0.75f, 0));
        Camera& main = camera.addComponent<Camera>();
        camera.addComponent<camerarotate>();
        controller.mycamera = &camera;
        controller.Kamera = &main;
        controller.recoilCamera = &camera;
        // Parented to the camera so the weapons follow the view. The result may be null, in which
        // case the slots below stay empty.
        SceneObject* rig = templates.spawn({"templates/weapons/weapon_rig.json"}, &camera);
        selector = &player->addComponent<weaponselector>();
        // Slots are addressed by fixed index; those not assigned below, such as 1, remain empty.
        selector->Weapons.resize(23);
        if (rig) {
            selector->Weapons[0] = rig->find("WeaponRoot/arms@pistol");
            selector->Weapons[2] = rig->find("WeaponRoot/arms@machinegun");
            // Slot 3 is filled but is not among the slots 0, 2 and 4 that get the large reserve.
            selector->Weapons[3] = rig->find("WeaponRoot/arms@smg");
            selector->Weapons[4] = rig->find("WeaponRoot/arms@RPG");
            // Enough reserve that the benchmark never runs dry.
            for (int i : {0, 2, 4})
                if (SceneObject* w = selector->Weapons[static_cast<std::size_t>(i)].get())
                    w->getComponent<Firearm>()->ammo = 1000000;
        }
        selector->ammotext = &world.createObject("AmmoText").addComponent<Text>();
        player->setActive(true);
        for (int i = 0; i < 240; ++i) world.step(kFrame);  // the level start, the switch and the ready clip
    }
    ~Level() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
};

void BM_LevelFrameWeaponHeld(benchmark::State& state) {
    Level level;
    // No input is scripted here, so the trigger is never pressed.
    for (auto _ : state) level.world.step(kFrame);
    state.counters["objects"] = static_cast<double>(level.world.objectCount());
    state.counters["errors"] = static_cast<double>(level.log.errorCount());
}
BENCHMARK(BM_LevelFrameWeaponHeld)->Unit(benchmark::kMicrosecond);

void BM_LevelFrameFiring(benchmark::State& state) {
    Level level;
    // Pressed at the current input frame, before the next step, and never released, so the trigger
    // stays held through both the warm-up and the timed loop.
    level.script->at(level.input->frame()).buttonDown("Shoot");
    for (int i = 0; i < 120; ++i) level.world.step(kFrame);  // effects and cases at their steady count
    // Counts timed frames only. It is incremented before the test, so the first switch falls on
    // the 240th frame, four seconds in at 60 steps a second, and a run of fewer iterations has
    // none. The switch call itself is timed.
    int frame = 0;
    for (auto _ : state) {
        // Cycle through the three weapons every four seconds: switches, readies, reloads and all.
        if (++frame % 240 == 0) level.selector->zmena();
        level.world.step(kFrame);
    }
    state.counters["objects"] = static_cast<double>(level.world.objectCount());
    // Counted since the level was built, so errors from setup and warm-up show here as well.
    state.counters["errors"] = static_cast<double>(level.log.errorCount());
}
BENCHMARK(BM_LevelFrameFiring)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pavouk
