/*
 * Turns calls on a rigid body component into changes to its Bullet body. Calls that change motion
 * first reject non-finite input, then go through ready(), which builds pending bodies and applies
 * edited fields, and they leave kinematic bodies alone. Lasting forces pile up in the shared body
 * record for the next physics step, while impulses and velocity changes reach Bullet at once. The
 * getters read Bullet directly and never trigger a build. The pointers to the record and the
 * physics world are not set here but by PhysicsImpl, a friend.
 */
#include "physics/rigid_body.h"

#include <cmath>
#include <limits>

#include "physics/bullet_world.h"

namespace pavouk {
namespace {

using detail::toBt;
using detail::toVec;

void clampSpin(detail::BodyRec& r) {
    const float limit = r.component->maxAngularVelocity;
    const btVector3 w = r.body->getAngularVelocity();
    // A negative or infinite limit leaves the spin alone. Scaling keeps the axis: a limit of 7 and
    // a spin of 14 give a factor of 0.5. The strict comparison also keeps a zero spin from
    // reaching the division.
    if (std::isfinite(limit) && limit >= 0 && w.length2() > limit * limit)
        r.body->setAngularVelocity(w * (limit / w.length()));
}

}  // namespace

void RigidBody::onEnable() {
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    if (!physics) {
        if (!warnedNoPhysics_)
            world().log().warning("PHYSICS: RigidBody on '", object().name(),
                                  "' is in a world without a PhysicsWorld; it does nothing");
        warnedNoPhysics_ = true;
        return;
    }
    physics->impl().addBody(*this);
}

void RigidBody::onDisable() {
    // Still null when onEnable found no physics world, so there is nothing to leave.
    if (physics_) physics_->removeBody(*this);
}

// Returns null while there is no Bullet body to act on. Flushing may rebuild bodies, so look at
// rec_ only afterwards.
detail::BodyRec* RigidBody::ready() {
    if (!physics_) return nullptr;
    physics_->flush();  // a body registered or reshaped this frame gets built first
    if (!rec_ || !rec_->body) return nullptr;
    // Callers read the kinematic flag and the mass from the record, so edited fields must reach it
    // first.
    physics_->applyFields(*rec_);
    return rec_;
}

bool RigidBody::finiteOrWarn(const Vec3& v, const char* what) {
    if (detail::isFinite(v)) return true;
    if (!warnedInput_)
        world().log().warning("PHYSICS: RigidBody on '", object().name(), "' was given a non-finite ", what,
                              "; it is ignored");
    warnedInput_ = true;
    return false;
}

Vec3 RigidBody::velocity() const {
    // Being const, this does not flush: a body that is not built yet reports zero.
    return rec_ && rec_->body ? toVec(rec_->body->getLinearVelocity()) : Vec3(0);
}

void RigidBody::setVelocity(const Vec3& v) {
    if (!finiteOrWarn(v, "velocity")) return;
    detail::BodyRec* r = ready();
    if (!r || r->actor.kinematic) return;
    r->body->setLinearVelocity(toBt(v));
    // Bullet does not move a sleeping body, so a new velocity would have no effect without waking
    // it.
    r->body->activate(true);
}

Vec3 RigidBody::angularVelocity() const {
    return rec_ && rec_->body ? toVec(rec_->body->getAngularVelocity()) : Vec3(0);
}

void RigidBody::setAngularVelocity(const Vec3& w) {
    if (!finiteOrWarn(w, "angular velocity")) return;
    detail::BodyRec* r = ready();
    if (!r || r->actor.kinematic) return;
    r->body->setAngularVelocity(toBt(w));
    clampSpin(*r);
    r->body->activate(true);
}

Vec3 RigidBody::worldCenterOfMass() const {
    return rec_ && rec_->body ? toVec(rec_->body->getCenterOfMassPosition()) : transform().position();
}

void RigidBody::addForce(const Vec3& force, ForceMode mode) {
    if (!finiteOrWarn(force, "force")) return;
    detail::BodyRec* r = ready();
    if (!r || r->actor.kinematic) return;
    btRigidBody& b = *r->body;
    switch (mode) {
        case ForceMode::Force:
            r->force += force;
            break;
        case ForceMode::Acceleration:
            // Multiplied by mass here so that the later division by mass cancels out.
            r->force += force * r->fields.mass;
            break;
        case ForceMode::Impulse:
            b.applyCentralImpulse(toBt(force));
            break;
        case ForceMode::VelocityChange:
            b.setLinearVelocity(b.getLinearVelocity() + toBt(force));
            break;
    }
    b.activate(true);
}

void RigidBody::addRelativeForce(const Vec3& force, ForceMode mode) {
    addForce(transform().rotation() * force, mode);
}

void RigidBody::addTorque(const Vec3& torque, ForceMode mode) {
    if (!finiteOrWarn(torque, "torque")) return;
    detail::BodyRec* r = ready();
    if (!r || r->actor.kinematic) return;
    btRigidBody& b = *r->body;
    switch (mode) {
        case ForceMode::Force:
            r->torque += torque;
            break;
        case ForceMode::Acceleration:
            // Kept apart from torque because this mode must not be divided by the inertia.
            r->angularAccel += torque;
            break;
        case ForceMode::Impulse:
            b.applyTorqueImpulse(toBt(torque));
            break;
        case ForceMode::VelocityChange:
            b.setAngularVelocity(b.getAngularVelocity() + toBt(torque));
            break;
    }
    clampSpin(*r);
    b.activate(true);
}

void RigidBody::addRelativeTorque(const Vec3& torque, ForceMode mode) {
    addTorque(transform().rotation() * torque, mode);
}

void RigidBody::addForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
    if (!finiteOrWarn(force, "force") || !finiteOrWarn(position, "force position")) return;
    detail::BodyRec* r = ready();
    if (!r || r->actor.kinematic) return;
    Vec3 f = force;
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // Converted to a true force or impulse so that the torque below is divided by the inertia.
        // With mass 2, an acceleration of 3 becomes a force of 6, which still accelerates the
        // centre by 3.
        f *= r->fields.mass;
        mode = mode == ForceMode::Acceleration ? ForceMode::Force : ForceMode::Impulse;
    }
    addForce(f, mode);
    // The lever arm crossed with the force: an arm of (1, 0, 0) and a force of (0, 2, 0) give a
    // torque of (0, 0, 2). A force through the centre gives none.
    addTorque(glm::cross(position - worldCenterOfMass(), f), mode);
}

void RigidBody::addExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier)) {
        // A NaN vector is passed only to reach the shared warning, which is logged once per
        // component.
        finiteOrWarn(Vec3(std::numeric_limits<float>::quiet_NaN()), "explosion");
        return;
    }
    if (!finiteOrWarn(centre, "explosion centre")) return;
    detail::BodyRec* r = ready();
    if (!r || r->actor.kinematic) return;
    // Stays the answer when the body has no colliders.
    Vec3 nearest = worldCenterOfMass();
    float best = std::numeric_limits<float>::max();
    for (detail::ColliderRec* c : r->children) {
        const Vec3 p = c->collider->closestPoint(centre);
        const float d2 = glm::dot(p - centre, p - centre);
        if (d2 < best) {
            best = d2;
            nearest = p;
        }
    }
    const float distance = glm::length(nearest - centre);
    if (radius > 0 && distance > radius) return;
    // The early return above keeps this within 0..1: at distance 4 of radius 10, a force of 100
    // becomes 60.
    const float falloff = radius > 0 ? 1 - distance / radius : 1;
    // Lowering the origin tilts the push upwards: with a modifier of 2, a point 2 units beside the
    // blast is pushed at 45 degrees.
    const Vec3 from = centre - Vec3(0, upwardsModifier, 0);
    Vec3 dir = nearest - from;
    // Normalising a near-zero vector would give NaN, hence the two fallbacks.
    if (glm::dot(dir, dir) < 1e-12f) dir = worldCenterOfMass() - from;
    if (glm::dot(dir, dir) < 1e-12f) dir = kUp;
    addForceAtPosition(glm::normalize(dir) * (force * falloff), nearest, mode);
}

bool RigidBody::isSleeping() const {
    return rec_ && rec_->body && !rec_->body->isActive();
}

void RigidBody::sleep() {
    detail::BodyRec* r = ready();
    if (!r || r->actor.kinematic) return;
    // Cleared first so that the body does not resume its old motion when woken.
    r->body->setLinearVelocity(btVector3(0, 0, 0));
    r->body->setAngularVelocity(btVector3(0, 0, 0));
    r->body->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::wakeUp() {
    if (detail::BodyRec* r = ready()) r->body->activate(true);
}

}  // namespace pavouk
