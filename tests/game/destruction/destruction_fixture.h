#pragma once
// A small world for the destruction tests: physics, silent audio, stored settings and a template
// library over a private content folder (the game's sounds and meshes copied in, templates written by
// each test), builders for bodies and colliders, and recorders of the damage messages.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "anim/anim_types.h"
#include "anim/animation.h"
#include "audio/audio_service.h"
#include "audio/audio_source.h"
#include "audio/audio_types.h"
#include "core/content.h"
#include "core/world.h"
#include "destruction/register_destruction.h"
#include "messages.h"
#include "nav/nav_types.h"
#include "object_builders.h"
#include "physics/colliders.h"
#include "physics/physics_world.h"
#include "physics/register_physics.h"
#include "physics/rigid_body.h"
#include "player/ammo.h"
#include "render/render_service.h"
#include "scene/templates.h"
#include "store/settings.h"
#include "weapons/grenade.h"
#include "weapons/rocket.h"
#include "weapons/rpg.h"
#include "weapons/throw_grenade.h"

namespace pavouk::destruction_test {

/// Records every "Damage" and "ApplyDamage" that reaches its object.
class DamageRecorder : public Component {
public:
    static constexpr std::string_view kTypeName = "DamageRecorder";
    static void describe(TypeBuilder<DamageRecorder>& t) {
        t.operation(msg::Damage, &DamageRecorder::Damage)
            .operation(msg::ApplyDamage, &DamageRecorder::ApplyDamage);
    }
    std::vector<float> damage;
    std::vector<float> applied;
    void Damage(float amount) { damage.push_back(amount); }
    void ApplyDamage(float amount) { applied.push_back(amount); }
};

/// A clip of `length` seconds that plays once and moves nothing.
inline ClipPtr silentClip(std::string name, float length) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    clip->length = length;
    clip->wrapMode = WrapMode::Once;
    return clip;
}

struct DestructionWorld : ::testing::Test {
    static constexpr float kDt = 1.0f / 60.0f;

    std::filesystem::path root;
    Log log;
    LogCapture captured{log};
    World world{log, 7};
    Content* content = nullptr;
    Settings* settings = nullptr;
    PhysicsWorld* physics = nullptr;
    TemplateLibrary* templates = nullptr;

    DestructionWorld() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pavouk-destruction-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root = pattern;
        const std::filesystem::path game = PAVOUK_CONTENT_DIR;
        // Copied, not linked: content paths may not lead out of the content folder.
        for (const char* folder : {"sounds", "meshes", "materials", "anims"})
            std::filesystem::copy(game / folder, root / folder, std::filesystem::copy_options::recursive);
        content = &world.addService(std::make_unique<Content>(root));
        // The game's layer names, as the build list gives them to every scene.
        const auto build = nlohmann::json::parse(std::ifstream(game / "build.json"), nullptr, false);
        if (build.is_object() && build.contains("layers"))
            for (const auto& [layer, name] : build["layers"].items())
                world.layers().setName(std::stoi(layer), name.get<std::string>());
        settings = &world.addService(Settings::open(root / "settings.db", log));
        physics = &world.addService(std::make_unique<PhysicsWorld>(world));
        world.addService(std::make_unique<AudioService>(world, AudioDeviceMode::Silent));
        registerPhysicsTypes(world.types());
        registerRenderTypes(world.types());
        registerAudioTypes(world.types());
        registerAnimTypes(world.types());
        registerNavTypes(world.types());
        registerDestructionTypes(world.types());
        // The explosives (the weapons' own) and the ammunition boxes (the player's).
        world.types().add<throwgrenade>();
        world.types().add<grenade>();
        world.types().add<rocket>();
        world.types().add<RPG>();
        world.types().add<Ammo>();
        world.types().add<DamageRecorder>();
        templates = &world.addService(std::make_unique<TemplateLibrary>(world, *content));
    }
    ~DestructionWorld() override {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    /// Writes a content file of the private folder.
    void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }
    /// A template file holding one object named `name` with the given components (JSON list text).
    void writeTemplate(const std::string& path, const std::string& name, const std::string& components) {
        write(path, R"({"object": {"name": ")" + name + R"(", "components": )" + components + "}}");
    }

    /// The game's own destruction templates and the resources they load, copied into the private
    /// content folder (copied, not linked: content paths may not lead out of the content folder).
    void copyGameDestructionContent() {
        const std::filesystem::path game = PAVOUK_CONTENT_DIR;
        std::filesystem::create_directories(root / "templates");
        std::filesystem::copy(game / "templates/destruction", root / "templates/destruction",
                              std::filesystem::copy_options::recursive);
        std::filesystem::copy(game / "resources", root / "resources",
                              std::filesystem::copy_options::recursive);
    }

    SceneObject& object(const std::string& name, const Vec3& position = Vec3(0),
                        SceneObject* parent = nullptr) {
        return pavouk::testing::placeObject(world, name, position, parent);
    }
    BoxCollider& box(const std::string& name, const Vec3& position, const Vec3& size,
                     SceneObject* parent = nullptr) {
        return pavouk::testing::placeBox(world, name, position, size, parent);
    }
    SphereCollider& sphere(const std::string& name, const Vec3& position, float radius) {
        return pavouk::testing::placeSphere(world, name, position, radius);
    }
    /// A body without gravity unless asked: most blasts here push things in the air.
    RigidBody& body(Collider& shape, float mass = 1, bool gravity = false) {
        return pavouk::testing::addBody(shape, mass, gravity);
    }
    DamageRecorder& recorder(SceneObject& o) { return o.addComponent<DamageRecorder>(); }

    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(kDt);
    }
    /// Live objects of the scene with this name.
    [[nodiscard]] std::vector<SceneObject*> named(const std::string& name) const {
        std::vector<SceneObject*> out;
        world.forEachObject([&](SceneObject& o) {
            if (o.name() == name) out.push_back(&o);
        });
        return out;
    }
    [[nodiscard]] std::size_t errors() const { return captured.count(LogLevel::Error, ""); }
};

}  // namespace pavouk::destruction_test
