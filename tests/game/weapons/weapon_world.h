#pragma once
// A small world for the weapon tests: physics, scripted input, silent audio, a content folder of its
// own for templates, stored settings, and probes that record what the weapons send.

#include "scratch_dir.h"
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "anim/animation.h"
#include "audio/audio_service.h"
#include "audio/audio_source.h"
#include "core/content.h"
#include "core/world.h"
#include "input/input_service.h"
#include "input/scripted_input.h"
#include "messages.h"
#include "physics/physics_world.h"
#include "physics/register_physics.h"
#include "scene/templates.h"
#include "store/settings.h"

namespace pavouk::weapons_test {

/// 1/64 s: exact in binary, so clip and routine times fall on whole frames.
inline constexpr float kFrame = 1.0f / 64.0f;

/// A private temporary folder, removed with its contents.
struct TempDir : pavouk::testing::TempDir {
    TempDir() : pavouk::testing::TempDir("pavouk-weapons") {}
};

/// Records every "Damage" that reaches its object, and the message's arrival time.
class DamageProbe : public Component {
public:
    static constexpr std::string_view kTypeName = "DamageProbe";
    static void describe(TypeBuilder<DamageProbe>& t) { t.operation(msg::Damage, &DamageProbe::Damage); }
    std::vector<float> amounts;
    void Damage(float amount) { amounts.push_back(amount); }
};

/// Counts "fire" and "fireMelee" on a ray firer.
class ShotProbe : public Component {
public:
    static constexpr std::string_view kTypeName = "ShotProbe";
    static void describe(TypeBuilder<ShotProbe>& t) {
        t.operation(msg::fire, &ShotProbe::fire).operation(msg::fireMelee, &ShotProbe::fireMelee);
    }
    int shots = 0;
    int blows = 0;
    void fire() { ++shots; }
    void fireMelee() { ++blows; }
};

/// Records "dorecoil" kicks.
class RecoilProbe : public Component {
public:
    static constexpr std::string_view kTypeName = "RecoilProbe";
    static void describe(TypeBuilder<RecoilProbe>& t) { t.operation(msg::dorecoil, &RecoilProbe::dorecoil); }
    std::vector<float> kicks;
    void dorecoil(float value) { kicks.push_back(value); }
};

/// Records "doRetract" and "doNormal" with the game time they arrived.
class SwitchProbe : public Component {
public:
    static constexpr std::string_view kTypeName = "SwitchProbe";
    static void describe(TypeBuilder<SwitchProbe>& t) {
        t.operation(msg::doRetract, &SwitchProbe::doRetract).operation(msg::doNormal, &SwitchProbe::doNormal);
    }
    std::vector<float> retracts;
    std::vector<float> readies;
    void doRetract() { retracts.push_back(world().time().time); }
    void doNormal() { readies.push_back(world().time().time); }
};

struct WeaponWorld : ::testing::Test {
    TempDir dir;
    Log log;
    LogCapture captured{log};
    World world{log, 7};
    Content& content = world.addService(std::make_unique<Content>(dir.path()));
    PhysicsWorld& physics = world.addService(std::make_unique<PhysicsWorld>(world));
    InputService& input = world.addService(std::make_unique<InputService>(log));
    ScriptedInput& script = static_cast<ScriptedInput&>(input.addSource(std::make_unique<ScriptedInput>()));
    AudioService& audio = world.addService(std::make_unique<AudioService>(world, AudioDeviceMode::Silent));
    TemplateLibrary& templates = world.addService(std::make_unique<TemplateLibrary>(world, content));

    WeaponWorld() {
        registerPhysicsTypes(world.types());
        physics.setGravity(Vec3(0));
    }

    /// Opens stored settings in the temporary folder as the world's service.
    Settings& settings() {
        if (Settings* s = world.service<Settings>()) return *s;
        return world.addService(Settings::open(dir.path() / "settings.db", log));
    }

    /// Writes a content file (a template, a clip file) under the temporary content folder.
    void writeContent(const std::string& path, const std::string& text) {
        const auto file = dir.path() / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    /// A template whose root is an empty object named `name`, optionally with components (JSON list).
    void writeTemplate(const std::string& path, const std::string& name,
                       const std::string& components = "[]") {
        writeContent(path, R"({"object": {"name": ")" + name + R"(", "components": )" + components + "}}");
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.step(kFrame);
    }
    /// Steps whole frames until `seconds` more of game time have passed.
    void stepFor(float seconds) { step(static_cast<int>(seconds / kFrame + 0.5f)); }
    /// Holds or lets go of a named button from the next frame on.
    void press(std::string_view button) { script.at(input.frame()).buttonDown(button); }
    void release(std::string_view button) { script.at(input.frame()).buttonUp(button); }
    void holdAxis(std::string_view axis, float value) { script.at(input.frame()).axis(axis, value); }

    /// A clip of `length` seconds that plays once and moves nothing.
    static ClipPtr clip(std::string name, float length) {
        auto c = std::make_shared<AnimationClip>();
        c->name = std::move(name);
        c->length = length;
        c->wrapMode = WrapMode::Once;
        return c;
    }
    /// A silent sound of `seconds` under `path`.
    void sound(const std::string& path, float seconds) {
        AudioClip c;
        c.name = path;
        c.frequency = 8000;
        c.samples.assign(static_cast<std::size_t>(seconds * 8000), 0.0f);
        audio.library().insert(path, std::move(c));
    }
    /// Counts the live objects with this name.
    [[nodiscard]] std::vector<SceneObject*> named(std::string_view name) const {
        std::vector<SceneObject*> out;
        world.forEachObject([&](SceneObject& o) {
            if (o.name() == name) out.push_back(&o);
        });
        return out;
    }
};

}  // namespace pavouk::weapons_test
