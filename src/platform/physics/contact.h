#pragma once
// What a component learns when a physical contact begins (onContactBegin).

#include <array>

#include "core/math.h"

namespace pavouk {

class Collider;
class RigidBody;

/// One point of a contact, seen from the receiving side.
struct ContactPoint {
    Vec3 point{0};         ///< world position, midway between the two surfaces
    Vec3 normal{0, 1, 0};  ///< points out of the other collider, toward the receiver
    float separation = 0;  ///< signed gap; negative while the shapes overlap
};

/// A contact between the receiver's collider and another one, captured during the physics step.
struct Contact {
    Collider* thisCollider = nullptr;  ///< the receiver's collider that touched
    Collider* collider = nullptr;      ///< the other collider
    RigidBody* rigidbody = nullptr;    ///< the other collider's rigid body, or nullptr for a static one
    /// Velocity of the other side relative to the receiver at the first point, from the velocities
    /// before the step (so a rocket hitting a wall reports its approach speed, not its rest).
    Vec3 relativeVelocity{0};
    int pointCount = 0;  ///< 1..4
    std::array<ContactPoint, 4> points{};
};

}  // namespace pavouk
