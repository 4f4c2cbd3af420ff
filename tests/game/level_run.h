#pragma once
// A level run headless through the engine the executable uses, with a scripted input source: the
// shared fixture of the tests that play a real level.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "ai/core/ai_behaviors.h"
#include "anim/animation.h"
#include "core/world.h"
#include "engine.h"
#include "input/input_service.h"
#include "input/scripted_input.h"
#include "player/camerarotate.h"
#include "scratch_dir.h"
#include "shared/stored_keys.h"
#include "store/settings.h"
#include "weapons/weapon_selector.h"

namespace pavouk::testing {

/// Stored values that put these weapons (catalogue indices) in the three carried slots, as the shop
/// leaves them; for startLevel's `prepare`.
inline std::function<void(Settings&)> carrying(int first, int second, int third) {
    return [=](Settings& s) {
        s.setInt(kFirstWeapon, first);
        s.setInt(kSecondWeapon, second);
        s.setInt(kThirdWeapon, third);
    };
}

class LevelRun : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    TempDir dir{"pavouk-level-run"};
    Log log;
    LogCapture captured{log};
    std::unique_ptr<Engine> engine;
    ScriptedInput* script = nullptr;
    SceneObject* player = nullptr;

    /// Builds the engine on a fresh data directory, lets `prepare` write stored values, loads `scene`
    /// and finds the player. Call from SetUp() and ASSERT on the result.
    [[nodiscard]] bool startLevel(const std::string& scene, std::uint64_t seed,
                                  const std::function<void(Settings&)>& prepare = {}) {
        EngineConfig config;
        config.headless = true;
        config.seed = seed;
        config.dataDir = dir / "data";
        config.contentDir = PAVOUK_CONTENT_DIR;
        engine = Engine::create(log, config);
        if (!engine) return false;
        auto* input = engine->world().service<InputService>();
        script = static_cast<ScriptedInput*>(&input->addSource(std::make_unique<ScriptedInput>()));
        if (prepare) prepare(engine->settings());
        if (!engine->start(scene)) return false;
        player = engine->world().findWithTag("Player");
        return player != nullptr;
    }
    /// The input frame the script counts in.
    [[nodiscard]] std::int64_t now() const { return engine->world().service<InputService>()->frame(); }
    /// Runs until `done` holds, at most `seconds`; returns whether it came true.
    bool runFor(float seconds, const std::function<bool()>& done) {
        engine->runUntil(done, static_cast<int>(seconds / kDt), kDt);
        return done();
    }
    void runFrames(int frames) {
        engine->runUntil([] { return false; }, frames, kDt);
    }
    /// Turns the body to face `target` with the look axis, as a player moving the mouse would, and lets
    /// the weapon settle for `settleFrames`.
    void face(const Vec3& target, int settleFrames = 2) {
        const Vec3 d = target - player->transform().position();
        const float wanted = glm::degrees(std::atan2(d.x, d.z));
        const float turn = deltaAngle(player->transform().eulerAngles().y, wanted);
        constexpr int kFrames = 30;
        // playerrotate turns by "Mouse X" x 6 x 0.5 x frame time each frame.
        const float look = turn / (6 * 0.5f * kDt * kFrames);
        script->at(now()).axis("Mouse X", look).at(now() + kFrames).axis("Mouse X", 0);
        runFrames(kFrames + settleFrames);
    }
};

/// A level run at the range: the player carries the stored weapons in, the level's spiders are taken
/// out after the start so that nothing but the player acts, and the view can be aimed at a point.
class RangeRun : public LevelRun {
protected:
    weaponselector* selector = nullptr;
    camerarotate* pitch = nullptr;
    SceneObject* camera = nullptr;

    /// Starts "Hra" carrying these weapons. Call from SetUp() and ASSERT_NO_FATAL_FAILURE on it.
    void startAtTheRange(std::uint64_t seed, int first, int second, int third) {
        ASSERT_TRUE(startLevel("Hra", seed, carrying(first, second, third)));
        runFrames(1);
        for (AIBehaviors* spider : engine->world().findObjectsOfType<AIBehaviors>())
            engine->world().destroy(spider->object());
        selector = player->getComponent<weaponselector>();
        camera = player->find("Main Camera");
        ASSERT_NE(selector, nullptr);
        ASSERT_NE(camera, nullptr);
        pitch = camera->getComponent<camerarotate>();
        ASSERT_NE(pitch, nullptr);
    }
    /// The weapon in the hands.
    [[nodiscard]] SceneObject* held() const { return selector->weaponAt(selector->currentWeapon); }
    /// Held, active and done with its ready clip: the trigger works.
    [[nodiscard]] bool ready() const {
        const SceneObject* w = held();
        const Animation* clips = w ? w->getComponent<Animation>() : nullptr;
        return w && w->activeInHierarchy() && clips && !clips->isPlaying();
    }
    /// Turns to `point` with the look axis and tilts the view onto it.
    void aimAt(const Vec3& point) {
        face(point, 40);
        const Vec3 d = point - camera->transform().position();
        pitch->rotationY = glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z)));
        pitch->recoilOffset = 0;
        runFrames(10);
    }
};

}  // namespace pavouk::testing
