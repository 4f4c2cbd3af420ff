#pragma once
// Hit-scan fire: bullets are instantaneous rays. The ray firer is a child of a firearm placed at the
// muzzle with its forward axis along the barrel; on "fire" it casts `projectilecount` rays with a
// random spread, pushes the rigid body each one hits along the barrel, sends the hit object (the
// body's object, else the collider's) and its parents "Damage", and leaves an impact effect chosen
// by the hit object's tag. "fireMelee" does the same over a fixed short reach.
//
// The firearm overwrites `inaccuracy`, `damage`, `range`, `force` and `projectilecount` each time it
// is readied. An empty impact field means no effect for its tags. Effects are spawned from their
// templates and remove themselves (their content carries a timed removal).

#include "core/world.h"
#include "messages.h"
#include "weapons/impact_table.h"

namespace pavouk {

struct RaycastHit;

class raycastfire : public Component {
public:
    static constexpr std::string_view kTypeName = "raycastfire";
    static void describe(TypeBuilder<raycastfire>& t);

    /// Force along the barrel on a hit rigid body (bullet rays).
    float force = 500;
    /// Sent with "Damage" (bullet and melee rays).
    float damage = 50;
    /// Length of a bullet ray, world units.
    float range = 100;
    /// Layers the rays hit; an empty mask hits nothing.
    LayerMask mask;
    /// Rays per "fire"; 0 or less casts none.
    int projectilecount = 1;
    /// Spread: each ray bends by up to this much of the up and right axes.
    float inaccuracy = 0.1f;
    /// Objects a bullet ray passes through after the first it hits (a heavy slug); 0: it stops there.
    int penetration = 0;

    /// Impact effects by surface (see impact_table.h for the tags of each).
    TemplateRef impactconcrete;
    TemplateRef impactnodecal;
    TemplateRef impactmetal;
    TemplateRef impactwood;
    TemplateRef impactwater;
    TemplateRef impactglass;
    TemplateRef impactblood;
    /// Melee hits on anything not tagged "flesh".
    TemplateRef impactmelee;

    /// The length of a melee ray and its fixed force and spread.
    static constexpr float kMeleeRange = 3;
    static constexpr float kMeleeForce = 500;
    static constexpr float kMeleeSpread = 0.1f;
    /// How far past a hit a penetrating ray starts again.
    static constexpr float kPenetrationStep = 0.05f;

    /// "fire": casts `projectilecount` bullet rays, one after another.
    void fire();
    /// One bullet ray.
    void firebullet();
    /// "fireMelee": one melee ray.
    void fireMelee();

    /// The effect field of an impact kind (nullptr for None).
    [[nodiscard]] const TemplateRef* impactField(ImpactKind kind) const;

private:
    /// Casts one ray with spread `spread` over `length`; fills `hit` and returns whether it hit.
    bool cast(float spread, float length, RaycastHit& hit);
    /// Continues a ray from a point along `direction` for `length`.
    bool castFrom(const Vec3& origin, const Vec3& direction, float length, RaycastHit& hit);
    /// What a bullet ray does where it hits: force, "Damage", the surface's effect.
    void bulletHit(const RaycastHit& hit);
    /// Force, then "Damage", as every ray does on a hit.
    void strike(const RaycastHit& hit, float pushForce);
    /// Spawns an effect on the surface at the hit, optionally following the hit object.
    void leaveImpact(const TemplateRef& effect, const RaycastHit& hit, bool follow);

    Vec3 lastDirection_{0, 0, 1};
    bool warnedPhysics_ = false;
    bool warnedTemplates_ = false;
};

}  // namespace pavouk
