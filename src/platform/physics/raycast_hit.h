#pragma once
// Results and options of the physics queries.

#include "core/layers.h"
#include "core/math.h"

namespace pavouk {

class Collider;
class RigidBody;
class SceneObject;

/// Whether a query reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

/// Every layer except "Ignore Raycast" (layer 2): the mask for a ray that names none.
inline constexpr LayerMask kDefaultRaycastLayers{~(1u << 2)};

/// The closest hit of a ray or line cast.
struct RaycastHit {
    Vec3 point{0};                   ///< where the ray met the surface
    Vec3 normal{0};                  ///< surface normal there, facing the ray's origin side
    float distance = 0;              ///< from the ray's origin to `point`
    Collider* collider = nullptr;    ///< the collider hit
    RigidBody* rigidbody = nullptr;  ///< the rigid body that collider belongs to, or nullptr

    /// The hit object: the rigid body's object when the collider belongs to one, else the collider's.
    [[nodiscard]] SceneObject& object() const;
};

}  // namespace pavouk
