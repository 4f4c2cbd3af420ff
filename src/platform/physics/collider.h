#pragma once
// The base of every collider: a shape on a scene object that the physics world collides, casts
// rays against and reports trigger and contact hooks for.
//
// A collider belongs to the nearest enabled RigidBody on its object or a parent (it becomes one of
// the body's compound shapes); without one it is static and follows its object's transform, synced
// at the start of every physics step. A trigger collider (isTrigger) never collides: it reports
// onTriggerEnter/Stay/Exit with rigid bodies and character movers that overlap it (and with static
// colliders too when the trigger itself belongs to a rigid body).

#include "core/component.h"
#include "core/type_info.h"
#include "mesh/mesh_data.h"

namespace pavouk {

class RigidBody;
class PhysicsWorld;

namespace detail {
struct ColliderRec;
class PhysicsImpl;
}  // namespace detail

/// Which kind of shape a collider is (what the physics world builds for it).
enum class ColliderShape { Box, Sphere, Capsule, Mesh, Character };

class Collider : public Component {
public:
    static constexpr std::string_view kTypeName = "Collider";
    static void describe(TypeBuilder<Collider>& t) { t.field("isTrigger", &Collider::isTrigger); }

    /// A trigger reports overlaps through the trigger hooks and stops nothing.
    bool isTrigger = false;

    [[nodiscard]] virtual ColliderShape shape() const = 0;
    /// World-space axis-aligned bounds of the shape, from the object's current transform.
    [[nodiscard]] virtual Bounds bounds() const = 0;
    /// The point of the shape nearest to `point`; `point` itself when it lies inside.
    [[nodiscard]] virtual Vec3 closestPoint(const Vec3& point) const;
    /// The point of bounds() nearest to `point`; `point` itself when it lies inside the bounds.
    [[nodiscard]] Vec3 closestPointOnBounds(const Vec3& point) const;
    /// The rigid body this collider belongs to: the nearest enabled one on its object or a parent.
    [[nodiscard]] RigidBody* attachedRigidbody() const;
    /// Registered with a physics world (enabled, on an active object, with a world that has physics).
    [[nodiscard]] bool isSimulated() const { return rec_ != nullptr; }

    void onEnable() override;   ///< registers with the world's PhysicsWorld
    void onDisable() override;  ///< leaves it, sending the exits of the triggers it was in

protected:
    friend class detail::PhysicsImpl;
    detail::ColliderRec* rec_ = nullptr;
    detail::PhysicsImpl* physics_ = nullptr;
    bool warnedNoPhysics_ = false;
};

}  // namespace pavouk
