/*
 * Ties a collider's enabled state to its registration with the world's physics, and finds its
 * rigid body and a default nearest point taken from its bounds.
 */
#include "physics/collider.h"

#include "physics/bullet_world.h"

namespace pavouk {

void Collider::onEnable() {
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    if (!physics) {
        if (!warnedNoPhysics_)
            world().log().warning("PHYSICS: ", type().name, " on '", object().name(),
                                  "' is in a world without a PhysicsWorld; it does nothing");
        warnedNoPhysics_ = true;
        return;
    }
    physics->impl().addCollider(*this);
}

void Collider::onDisable() {
    if (physics_) physics_->removeCollider(*this);
}

Vec3 Collider::closestPoint(const Vec3& point) const {
    return closestPointOnBounds(point);
}

Vec3 Collider::closestPointOnBounds(const Vec3& point) const {
    const Bounds b = bounds();
    return glm::clamp(point, b.min, b.max);
}

RigidBody* Collider::attachedRigidbody() const {
    // A registered record that is no longer pending is asked for its body directly. Otherwise the
    // walk below starts at the object itself, so an enabled body there wins over one on a parent.
    if (rec_ && !rec_->pending) return detail::PhysicsImpl::bodyOf(*this);
    if (shape() == ColliderShape::Character) return nullptr;
    for (const SceneObject* o = &object(); o; o = o->parent())
        for (RigidBody* rb : o->getComponents<RigidBody>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

}  // namespace pavouk
