/*
 * Forwards the public physics interface to the Bullet-based implementation it owns, converting
 * vectors and checking gravity and layer numbers on the way. Gravity, the layer matrix and the
 * mesh loader are kept in the implementation, so no second copy can drift from it. The ray and
 * line queries share one implementation call and differ in the direction, the length and whether a
 * hit record is passed.
 */
#include "physics/physics_world.h"

#include "physics/bullet_world.h"

namespace pavouk {

SceneObject& RaycastHit::object() const {
    // A collider on a child of a body yields the body's object, not the child's. Without a body,
    // `collider` is dereferenced and must be set.
    return rigidbody ? rigidbody->object() : collider->object();
}

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<detail::PhysicsImpl>(world)) {}
// Defaulted here because unique_ptr needs the complete PhysicsImpl type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixedStep(World&, float dt) {
    impl_->step(dt);
}

Vec3 PhysicsWorld::gravity() const {
    return detail::toVec(impl_->gravity);
}

void PhysicsWorld::setGravity(const Vec3& gravity) {
    if (!detail::isFinite(gravity)) {
        impl_->log.error("PHYSICS: gravity must be finite; it stays ", impl_->gravity.y());
        return;
    }
    impl_->setGravity(detail::toBt(gravity));
}

void PhysicsWorld::setLayerCollision(int layerA, int layerB, bool collide) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        impl_->log.error("PHYSICS: layer collision asked for layers ", layerA, " and ", layerB,
                         "; layers are 0 to 31");
        return;
    }
    impl_->setLayerCollision(layerA, layerB, collide);
}

bool PhysicsWorld::layersCollide(int layerA, int layerB) const {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    // A row is a bit mask indexed by the other layer: a row of 0b101 shifted by layerB = 2 leaves
    // 1, so the two collide. The range check above also keeps the shift within 0 to 31.
    return (impl_->row(layerA) >> layerB) & 1u;
}

void PhysicsWorld::setMeshLoader(MeshLoader loader) {
    impl_->meshLoader = std::move(loader);
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                           RaycastHit& hit, QueryTriggers triggers) {
    return impl_->raycast(origin, direction, maxDistance, mask, &hit, triggers);
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                           QueryTriggers triggers) {
    return impl_->raycast(origin, direction, maxDistance, mask, nullptr, triggers);
}

bool PhysicsWorld::linecast(const Vec3& from, const Vec3& to, LayerMask mask, RaycastHit& hit,
                            QueryTriggers triggers) {
    // The direction is the plain difference, not normalised, and its length is passed as the
    // distance limit: (0, 0, 0) to (0, 3, 4) gives a limit of 5.
    return impl_->raycast(from, to - from, glm::length(to - from), mask, &hit, triggers);
}

bool PhysicsWorld::linecast(const Vec3& from, const Vec3& to, LayerMask mask, QueryTriggers triggers) {
    return impl_->raycast(from, to - from, glm::length(to - from), mask, nullptr, triggers);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& centre, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
    std::vector<Collider*> out;
    impl_->overlapSphere(centre, radius, mask, out, triggers);
    return out;
}

void PhysicsWorld::overlapSphere(const Vec3& centre, float radius, LayerMask mask,
                                 std::vector<Collider*>& out, QueryTriggers triggers) {
    // `out` is passed on without being cleared here; a caller can reuse one vector across queries
    // instead of receiving a new one each time.
    impl_->overlapSphere(centre, radius, mask, out, triggers);
}

void PhysicsWorld::syncTransforms() {
    impl_->syncAll();
}

std::vector<DebugLineList> PhysicsWorld::debugLines() {
    return impl_->debugLines();
}

}  // namespace pavouk
