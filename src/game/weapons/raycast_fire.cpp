/*
 * Turns "fire" and "fireMelee" messages into physics rays and applies what they hit. Both go
 * through cast(), which bends the barrel's forward axis, and on a hit end in strike() and
 * leaveImpact(); a bullet picks its effect from the hit object's tag, a melee ray from a single
 * tag test. cast() also leaves the bent direction in lastDirection_, which firebullet() needs
 * afterwards to carry a penetrating ray on along the same line. The physics world and the template
 * library are looked up at each use, and a missing one is logged once per component.
 */
#include "weapons/raycast_fire.h"

#include <glm/gtx/quaternion.hpp>  // Required for: glm::rotation (from-to rotation)

#include "physics/physics_world.h"
#include "physics/raycast_hit.h"
#include "physics/rigid_body.h"
#include "scene/templates.h"

namespace pavouk {

void raycastfire::describe(TypeBuilder<raycastfire>& t) {
    t.field("force", &raycastfire::force)
        .field("damage", &raycastfire::damage)
        .field("range", &raycastfire::range)
        .field("mask", &raycastfire::mask)
        .field("projectilecount", &raycastfire::projectilecount)
        .field("inaccuracy", &raycastfire::inaccuracy)
        .field("penetration", &raycastfire::penetration)
        .field("impactconcrete", &raycastfire::impactconcrete)
        .field("impactnodecal", &raycastfire::impactnodecal)
        .field("impactmetal", &raycastfire::impactmetal)
        .field("impactwood", &raycastfire::impactwood)
        .field("impactwater", &raycastfire::impactwater)
        .field("impactglass", &raycastfire::impactglass)
        .field("impactblood", &raycastfire::impactblood)
        .field("impactmelee", &raycastfire::impactmelee)
        .operation(msg::fire, &raycastfire::fire)
        .operation(msg::fireMelee, &raycastfire::fireMelee)
        .operation("firebullet", &raycastfire::firebullet);
}

// Returns the field's own address, not a copy. None gives nullptr, and bulletHit() then leaves no
// effect.
const TemplateRef* raycastfire::impactField(ImpactKind kind) const {
    switch (kind) {
        case ImpactKind::Concrete:
            return &impactconcrete;
        case ImpactKind::Nodecal:
            return &impactnodecal;
        case ImpactKind::Metal:
            return &impactmetal;
        case ImpactKind::Wood:
            return &impactwood;
        case ImpactKind::Water:
            return &impactwater;
        case ImpactKind::Glass:
            return &impactglass;
        case ImpactKind::Blood:
            return &impactblood;
        case ImpactKind::None:
            break;
    }
    return nullptr;
}

void raycastfire::fire() {
    for (int i = 0; i < projectilecount; ++i) firebullet();
}

bool raycastfire::cast(float spread, float length, RaycastHit& hit) {
    const Transform& t = transform();
    const float a = world().random().range(-spread, spread);
    const float b = world().random().range(-spread, spread);
    // The sum is not normalised: with a and b both 0.1 its length is about 1.01. firebullet()
    // therefore normalises it before stepping along it.
    lastDirection_ = t.forward() + a * t.up() + b * t.right();
    return castFrom(t.position(), lastDirection_, length, hit);
}

bool raycastfire::castFrom(const Vec3& origin, const Vec3& direction, float length, RaycastHit& hit) {
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    if (!physics) {
        if (!warnedPhysics_)
            world().log().warning("raycastfire on \"", object().name(),
                                  "\": the world has no physics; rays hit nothing");
        warnedPhysics_ = true;
        return false;
    }
    return physics->raycast(origin, direction, length, mask, hit);
}

void raycastfire::strike(const RaycastHit& hit, float pushForce) {
    // Along the barrel, not the bent ray: spread never pushes a body sideways.
    if (hit.rigidbody) hit.rigidbody->addForceAtPosition(transform().forward() * pushForce, hit.point);
    hit.object().sendMessageUpwards(msg::Damage, damage);
}

void raycastfire::leaveImpact(const TemplateRef& effect, const RaycastHit& hit, bool follow) {
    // An empty field is a normal setting, so it returns before the library is looked up and causes
    // no warning.
    if (effect.empty()) return;
    TemplateLibrary* templates = world().service<TemplateLibrary>();
    if (!templates) {
        if (!warnedTemplates_)
            world().log().warning("raycastfire on \"", object().name(),
                                  "\": the world has no template library; impact effects are not shown");
        warnedTemplates_ = true;
        return;
    }
    // The random turn stands on the right, so it spins the effect about its own up axis before
    // that axis is tilted onto the surface normal; hits on one wall differ without leaving its
    // surface.
    const Quat onSurface = glm::rotation(kUp, glm::normalize(hit.normal));
    const float turn = static_cast<float>(world().random().range(-90, 90));
    SceneObject* copy = templates->spawn(effect, hit.point, onSurface * angleAxis(turn, kUp));
    if (copy && follow) copy->setParent(&hit.object(), true);
}

void raycastfire::firebullet() {
    RaycastHit hit;
    if (!cast(inaccuracy, range, hit)) return;
    bulletHit(hit);
    // A heavy slug goes on through what it hit: a ray started just inside a collider does not see
    // that collider again, so each step reaches the next object behind.
    const Vec3 direction = glm::normalize(lastDirection_);
    // The range is shared by the whole path: with range 100 and a first hit at 30, 70 is left; a
    // next hit 5 further on leaves 70 - 5 - 0.05 = 64.95.
    float left = range - hit.distance;
    for (int i = 0; i < penetration && left > 0; ++i) {
        const SceneObject* last = &hit.object();
        const Vec3 from = hit.point + direction * kPenetrationStep;
        RaycastHit next;
        if (!castFrom(from, direction, left, next)) return;
        left -= next.distance + kPenetrationStep;
        if (&next.object() == last) {  // another collider of the same object: not a new victim
            hit = next;
            // Cancels the loop's ++i, so the extra collider costs none of the penetration
            // allowance. The loop still ends, because left shrinks by at least kPenetrationStep on
            // each pass.
            --i;
            continue;
        }
        hit = next;
        bulletHit(hit);
    }
}

void raycastfire::bulletHit(const RaycastHit& hit) {
    strike(hit, force);
    const std::string& tag = hit.object().tag();
    const TemplateRef* effect = impactField(bulletImpactFor(tag));
    if (!effect) return;
    leaveImpact(*effect, hit, !impactStaysUnparented(tag));
}

// Uses the fixed melee constants for reach, spread and push, so the values the firearm writes for
// bullets do not matter here, except damage, which strike() reads for both.
void raycastfire::fireMelee() {
    RaycastHit hit;
    if (!cast(kMeleeSpread, kMeleeRange, hit)) return;
    strike(hit, kMeleeForce);
    if (hit.object().compareTag("flesh"))
        leaveImpact(impactblood, hit, false);
    else
        leaveImpact(impactmelee, hit, true);
}

}  // namespace pavouk
