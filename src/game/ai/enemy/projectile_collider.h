#pragma once
// Marks an object as a projectile: an enemy's hit receiver takes `projectileDamage` when a collider
// on an object carrying this enters its trigger.

#include <string_view>

#include "core/world.h"

namespace pavouk {

class ProjectileCollider : public Component {
public:
    static constexpr std::string_view kTypeName = "ProjectileCollider";
    static void describe(TypeBuilder<ProjectileCollider>& t);
};

}  // namespace pavouk
