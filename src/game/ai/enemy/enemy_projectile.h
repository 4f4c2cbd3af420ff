#pragma once
// A shot of an enemy's ranged attack: it flies straight along its forward axis from where it was
// spawned, and the first collider its path crosses gets "Damage" (sent upwards from the hit object,
// as hit-scan fire does) with the attack's damage; then the shot is gone. Each frame's path is cast
// as a ray, so a fast shot cannot pass through a thin wall between two frames. The shooter's own
// colliders are flown through. A shot that hits nothing vanishes after `lifetime` seconds.

#include <string_view>

#include "ai/core/attack_data.h"
#include "core/world.h"
#include "physics/raycast_hit.h"

namespace pavouk {

class EnemyProjectile : public Component {
public:
    static constexpr std::string_view kTypeName = "EnemyProjectile";
    static void describe(TypeBuilder<EnemyProjectile>& t);

    /// Metres per second along the forward axis.
    float speed = 20;
    /// Seconds until a shot that hit nothing vanishes.
    float lifetime = 5;
    /// Damage sent on a hit; Launch sets it from the attack.
    float damage = 0;
    /// What the shot can hit.
    LayerMask hitLayers = kDefaultRaycastLayers;
    /// The enemy that fired it; its colliders are not hit.
    ObjectRef shooter;

    /// Takes over the attack: its damage and its enemy. The damage is copied now, so the shot still
    /// hurts after the attack state that fired it is gone.
    void Launch(const AttackData& attack);

    void start() override;
    void update() override;

private:
    bool spent_ = false;
    bool warnedPhysics_ = false;
};

}  // namespace pavouk
