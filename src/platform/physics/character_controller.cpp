/*
 * Builds the character's world-space capsule afresh for each bounds or nearest-point query, and
 * hands moves to the physics implementation it is registered with, refusing them while there is
 * none.
 */
#include "physics/character_controller.h"

#include <algorithm>

#include "physics/bullet_world.h"

namespace pavouk {
namespace {

// The segment runs along world Y, so the object's rotation shifts the centre but does not tilt the
// capsule. At unit scale, height 2 and radius 0.5 give half = 1 - 0.5 = 0.5; a height below the
// diameter clamps to 0 and leaves a sphere.
detail::WorldCapsule upright(const CharacterController& cc) {
    const Transform& t = cc.transform();
    const Vec3 s = glm::abs(t.lossyScale());
    detail::WorldCapsule w;
    w.radius = detail::scaledRadius(cc.radius, s, 1);
    const float half = std::max(0.0f, std::abs(cc.height) * s.y * 0.5f - w.radius);
    const Vec3 centre = t.position() + t.rotation() * (cc.center * t.lossyScale());
    w.a = centre - Vec3(0, half, 0);
    w.b = centre + Vec3(0, half, 0);
    return w;
}

}  // namespace

CollisionFlags CharacterController::move(const Vec3& motion) {
    if (physics_) return physics_->move(*this, motion);
    if (!warnedMove_)
        world().log().warning(
            "PHYSICS: CharacterController on '", object().name(),
            "' was moved while it is not simulated (disabled, inactive or without physics); it "
            "stays where it is");
    warnedMove_ = true;
    return CollisionFlags::None;
}

Bounds CharacterController::bounds() const {
    return detail::capsuleBounds(upright(*this));
}

Vec3 CharacterController::closestPoint(const Vec3& point) const {
    return detail::closestPointOnCapsule(upright(*this), point);
}

}  // namespace pavouk
