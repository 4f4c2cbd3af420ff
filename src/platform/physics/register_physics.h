#pragma once
// Registers the physics component types with a world's type registry (for scene files).

#include "core/type_info.h"

namespace pavouk {

/// Adds RigidBody, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, CharacterController.
void registerPhysicsTypes(TypeRegistry& types);

}  // namespace pavouk
