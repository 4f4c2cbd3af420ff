/*
 * Describes a component without any fields; its presence on an object is the information.
 */
#include "ai/enemy/projectile_collider.h"

namespace pavouk {

void ProjectileCollider::describe(TypeBuilder<ProjectileCollider>&) {}

}  // namespace pavouk
