#pragma once
// A small world for the player's tests: physics, scripted input, a headless UI, silent audio, stored
// settings in a private folder and the game's content; a floor; and the player's rig built the way
// the level builds it: a root with GameOver, the player tagged "Player" with its mover,
// playercontroller, playerrotate and weaponselector, its camera with camerarotate, and its body.

#include <gtest/gtest.h>
#include <stdlib.h>
#include "object_builders.h"
#include "scratch_dir.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "audio/audio_service.h"
#include "audio/audio_source.h"
#include "core/content.h"
#include "core/world.h"
#include "input/input_service.h"
#include "input/scripted_input.h"
#include "physics/character_controller.h"
#include "physics/colliders.h"
#include "physics/physics_world.h"
#include "player/camerarotate.h"
#include "player/gameover.h"
#include "player/playercontroller.h"
#include "player/playerrotate.h"
#include "store/settings.h"
#include "ui/canvas.h"
#include "ui/images.h"
#include "ui/rect_transform.h"
#include "ui/slider.h"
#include "ui/text_label.h"
#include "ui/touch_controls.h"
#include "ui/ui_service.h"
#include "weapons/weapon_selector.h"

namespace pavouk::player_test {

/// A private temporary folder, removed with its contents.
struct TempDir : pavouk::testing::TempDir {
    TempDir() : pavouk::testing::TempDir("pavouk-player") {}
};

/// Rest height of the player's object on a floor at 0: the default capsule (height 2) centred on the
/// object, a skin width above the floor.
inline constexpr float kStand = 1.08f;

/// The pieces of one player rig.
struct Rig {
    SceneObject* root = nullptr;
    SceneObject* player = nullptr;
    SceneObject* camera = nullptr;
    SceneObject* body = nullptr;
    GameOver* defeat = nullptr;
    playercontroller* pc = nullptr;
    CharacterController* mover = nullptr;
    playerrotate* turning = nullptr;
    camerarotate* pitch = nullptr;
    weaponselector* selector = nullptr;
};

struct PlayerWorld : ::testing::Test {
    static constexpr float kDt = 1.0f / 60.0f;

    TempDir dir;
    Log log;
    LogCapture captured{log};
    World world{log};
    Content& content = world.addService(std::make_unique<Content>(PAVOUK_CONTENT_DIR));
    Settings& settings = world.addService(Settings::open(dir / "settings.db", log));
    InputService& input = world.addService(std::make_unique<InputService>(log));
    ScriptedInput& script = static_cast<ScriptedInput&>(input.addSource(std::make_unique<ScriptedInput>()));
    UiService& ui = world.addService(std::make_unique<UiService>(world));
    PhysicsWorld& physics = world.addService(std::make_unique<PhysicsWorld>(world));
    AudioService& audio = world.addService(std::make_unique<AudioService>(world, AudioDeviceMode::Silent));

    /// The scale `axis` gives its analog `source` in `bindings`; NaN when it has none.
    [[nodiscard]] static float scaleIn(const InputBindings& bindings, std::string_view axis,
                                       std::string_view source) {
        for (const AnalogInput& in : bindings.findAxis(axis)->analog)
            if (in.source == source) return in.scale;
        return NAN;
    }
    /// ... in the bindings in use now, and in the built-in ones.
    [[nodiscard]] float scaleOf(std::string_view axis, std::string_view source) const {
        return scaleIn(input.bindings(), axis, source);
    }
    [[nodiscard]] static float defaultScaleOf(std::string_view axis, std::string_view source) {
        return scaleIn(InputBindings::defaults(), axis, source);
    }

    SceneObject& object(const std::string& name, const Vec3& position, SceneObject* parent = nullptr) {
        return pavouk::testing::placeObject(world, name, position, parent);
    }
    BoxCollider& box(const std::string& name, const Vec3& position, const Vec3& size,
                     SceneObject* parent = nullptr) {
        return pavouk::testing::placeBox(world, name, position, size, parent);
    }
    /// A floor whose top is at height 0.
    void floor() { box("floor", {0, -0.5f, 0}, {200, 1, 200}); }

    /// The player's rig with its feet at `feet`. `prepare` runs before any of its hooks (the scene's
    /// editor values).
    Rig makeRig(const Vec3& feet, const std::function<void(Rig&)>& prepare = {}) {
        Rig r;
        r.root = &world.createObject("Rig");
        r.root->setActive(false);  // no hooks until the rig is complete, as in a scene load
        r.defeat = &r.root->addComponent<GameOver>();
        r.player = &object("Player", feet + Vec3(0, kStand, 0), r.root);
        r.player->setTag("Player");
        r.mover = &r.player->addComponent<CharacterController>();
        r.pc = &r.player->addComponent<playercontroller>();
        r.turning = &r.player->addComponent<playerrotate>();
        r.selector = &r.player->addComponent<weaponselector>();
        r.camera = &world.createObject("Camera", r.player);
        r.camera->transform().setLocalPosition({0, 0.75f, 0});
        r.pitch = &r.camera->addComponent<camerarotate>();
        r.body = &world.createObject("Body", r.player);
        r.pc->mycamera = r.camera;
        r.pc->recoilCamera = r.camera;
        r.pc->playermesh = r.body;
        r.pc->playermeshNormalPosition = {0, 0, 0};
        r.pc->playermeshForwardPosition = {0, 0, 0.4f};
        r.pc->camerahighposition = 0.75f;
        if (prepare) prepare(r);
        r.root->setActive(true);
        return r;
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(kDt);
    }
    /// Steps until `done` holds, at most `limit` frames; returns whether it came true.
    bool stepUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            world.step(kDt);
        }
        return done();
    }
};

/// Horizontal length of a vector.
inline float flat(const Vec3& v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

}  // namespace pavouk::player_test
