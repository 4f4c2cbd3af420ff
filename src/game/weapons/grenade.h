#pragma once
// A thrown grenade: it explodes when its fuse runs out or, earlier, once it has taken `hitpoints`
// of damage (a bullet, another explosion). The explosion content object replaces it.

#include "core/world.h"

namespace pavouk {

class grenade : public Component {
public:
    static constexpr std::string_view kTypeName = "grenade";
    static void describe(TypeBuilder<grenade>& t);

    /// Spawned where the grenade explodes.
    TemplateRef explosion;
    /// Fuse, seconds from the grenade's start.
    float waitTime = 2;
    /// Damage the grenade takes before it explodes early.
    float hitpoints = 50;

    void start() override;
    /// Explodes once the hit points are used up.
    void update() override;

    /// "Damage": lowers the hit points; the explosion follows at the next per-frame check.
    void Damage(float amount);
    /// Spawns the explosion at the grenade and removes the grenade (once).
    void explode();

private:
    Routine waitanddestroy();
    bool exploded_ = false;
};

/// Spawns `explosion` at a placement; logs and returns nullptr when it cannot. Shared by the
/// flying explosives.
SceneObject* spawnExplosion(const Component& from, const TemplateRef& explosion, const Vec3& position,
                            const Quat& rotation);

}  // namespace pavouk
