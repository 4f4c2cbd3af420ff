#pragma once
// Building the usual test objects in a world, one way for every test folder: a named object at a
// place, a box or a sphere collider on one, a rigid body on a collider. The physics builders need the
// physics module, so only tests that link it include this header.

#include <string>

#include "core/math.h"
#include "core/world.h"
#include "physics/colliders.h"
#include "physics/rigid_body.h"

namespace pavouk::testing {

/// A new object named `name`, at world position `position`, under `parent` when given.
inline SceneObject& placeObject(World& world, const std::string& name, const Vec3& position = Vec3(0),
                                SceneObject* parent = nullptr) {
    SceneObject& o = world.createObject(name, parent);
    o.transform().setPosition(position);
    return o;
}

/// A new object with a box collider of full extents `size`.
inline BoxCollider& placeBox(World& world, const std::string& name, const Vec3& position, const Vec3& size,
                             SceneObject* parent = nullptr) {
    auto& b = placeObject(world, name, position, parent).addComponent<BoxCollider>();
    b.size = size;
    return b;
}

/// A new object with a sphere collider.
inline SphereCollider& placeSphere(World& world, const std::string& name, const Vec3& position, float radius,
                                   SceneObject* parent = nullptr) {
    auto& s = placeObject(world, name, position, parent).addComponent<SphereCollider>();
    s.radius = radius;
    return s;
}

/// A dynamic body on the object of `shape`.
inline RigidBody& addBody(Collider& shape, float mass = 1, bool gravity = true) {
    auto& rb = shape.object().addComponent<RigidBody>();
    rb.mass = mass;
    rb.useGravity = gravity;
    return rb;
}

}  // namespace pavouk::testing
