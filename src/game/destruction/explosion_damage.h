#pragma once
// A softer blast: damage falls off with the distance from the centre to the nearest point of each
// collider's bounding box (full inside the box, none at the rim) and goes out as "ApplyDamage"
// unless `isRemote` is set; then every rigid body in reach is pushed, the object's particle emitter
// (if any) emits for half a second, and the object removes itself `explosionTimeout` seconds later.
// Trigger volumes are ignored, as for explosionForce.

#include "core/world.h"

namespace pavouk {

class ExplosionDamage : public Component {
public:
    static constexpr std::string_view kTypeName = "ExplosionDamage";
    static void describe(TypeBuilder<ExplosionDamage>& t);

    /// Reach, world units.
    float explosionRadius = 5;
    /// Strength of the push.
    float explosionPower = 10;
    /// Damage at the centre.
    float explosionDamage = 100;
    /// Seconds, after the emission, until the object removes itself.
    float explosionTimeout = 2;
    /// Push only, no damage.
    bool isRemote = false;

    /// How long the particle emitter runs, seconds.
    static constexpr float kEmitSeconds = 0.5f;
    /// Lift of the push, as for explosionForce.
    static constexpr float kUpwardsModifier = 3;

    void start() override;

    /// The part of `explosionDamage` a point `distance` from the centre receives: 1 − d / radius, in [0, 1].
    [[nodiscard]] float falloff(float distance) const;

private:
    Routine explode();
};

}  // namespace pavouk
