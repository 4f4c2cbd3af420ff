#pragma once
// A world with physics, builders for the usual objects, and a component that records physics hooks.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/world.h"
#include "object_builders.h"
#include "physics/character_controller.h"
#include "physics/colliders.h"
#include "physics/contact.h"
#include "physics/mesh_collider.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"

namespace pavouk::testing {

/// Writes "label:hook:other object" for every trigger and contact hook it receives.
class HookRecorder : public Component {
public:
    static constexpr std::string_view kTypeName = "HookRecorder";
    static void describe(TypeBuilder<HookRecorder>&) {}
    std::vector<std::string>* journal = nullptr;
    std::vector<Contact> contacts;
    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerStay(Collider& other) override { note("stay", other); }
    void onTriggerExit(Collider& other) override { note("exit", other); }
    void onContactBegin(const Contact& c) override {
        contacts.push_back(c);
        note("contact", *c.collider);
    }

private:
    void note(const char* hook, const Collider& other) {
        if (journal) journal->push_back(object().name() + ":" + hook + ":" + other.object().name());
    }
};

struct PhysicsTest : ::testing::Test {
    static constexpr float kDt = 1.0f / 60.0f;
    std::vector<std::string> journal;  // before the world: its teardown still reports the last exits
    Log log;
    LogCapture captured{log};
    World world{log};
    PhysicsWorld& physics = world.addService(std::make_unique<PhysicsWorld>(world));

    SceneObject& object(const std::string& name, const Vec3& position, SceneObject* parent = nullptr) {
        return placeObject(world, name, position, parent);
    }
    BoxCollider& box(const std::string& name, const Vec3& position, const Vec3& size,
                     SceneObject* parent = nullptr) {
        return placeBox(world, name, position, size, parent);
    }
    SphereCollider& sphere(const std::string& name, const Vec3& position, float radius,
                           SceneObject* parent = nullptr) {
        return placeSphere(world, name, position, radius, parent);
    }
    /// A dynamic body with the given collider already on its object.
    RigidBody& body(Collider& shape, float mass = 1, bool gravity = true) {
        return addBody(shape, mass, gravity);
    }
    HookRecorder& recorder(SceneObject& o) {
        auto& r = o.addComponent<HookRecorder>();
        r.journal = &journal;
        return r;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(kDt);
    }
    /// Journal lines from `from` on.
    [[nodiscard]] std::vector<std::string> since(std::size_t from) const {
        return {journal.begin() + static_cast<std::ptrdiff_t>(from), journal.end()};
    }
};

/// A flat square grid of triangles facing up, `half` wide each way, at height y.
inline MeshData flatGrid(float half, int cells, float y = 0) {
    MeshData m;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            m.positions.emplace_back(-half + 2 * half * x / cells, y, -half + 2 * half * z / cells);
    const auto at = [&](int x, int z) { return static_cast<std::uint32_t>(z * (cells + 1) + x); };
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // Counter-clockwise seen from above: the normals point up.
            m.indices.insert(m.indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z)});
            m.indices.insert(m.indices.end(), {at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
        }
    return m;
}

}  // namespace pavouk::testing
