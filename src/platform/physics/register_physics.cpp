/*
 * Enters the rigid body, its collider shapes and the character mover into a type registry, one add
 * per component class.
 */
#include "physics/register_physics.h"

#include "physics/character_controller.h"
#include "physics/colliders.h"
#include "physics/mesh_collider.h"
#include "physics/rigid_body.h"

namespace pavouk {

void registerPhysicsTypes(TypeRegistry& types) {
    types.add<RigidBody>();
    types.add<BoxCollider>();
    types.add<SphereCollider>();
    types.add<CapsuleCollider>();
    types.add<MeshCollider>();
    types.add<CharacterController>();
}

}  // namespace pavouk
