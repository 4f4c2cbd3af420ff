// Ray casts and sphere overlaps against the Bullet world, filtered by layer mask and trigger flag.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "physics/bullet_world.h"

namespace pavouk::detail {
namespace {

/// Rays longer than this are cut where they leave everything the world holds.
constexpr float kLongRay = 1e5f;

// The filter group holds layer bits, and for a body these can combine the layers of several
// colliders, so this test is only a coarse one. Callbacks still run colliderPasses on the collider
// actually hit. Unless triggers are to collide, objects without contact response are dropped.
bool passes(const btBroadphaseProxy* proxy, std::uint32_t mask, QueryTriggers triggers) {
    if (!(static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask)) return false;
    return triggers == QueryTriggers::Collide ||
           static_cast<const btCollisionObject*>(proxy->m_clientObject)->hasContactResponse();
}

// A body's colliders may sit on other layers than the body: check the one hit.
bool colliderPasses(const Actor& a, const Collider& c, std::uint32_t mask) {
    // With mask 0b100, a body whose colliders sit on layers 0 and 2 gets past the proxy test. A
    // hit on layer 0 then gives 0b100 >> 0, lowest bit 0, and is refused; one on layer 2 gives 1
    // and counts.
    return a.kind != ActorKind::Body || (mask >> c.object().layer()) & 1u;
}

struct RayCallback final : btCollisionWorld::RayResultCallback {
    RayCallback(const PhysicsImpl& w, std::uint32_t m, QueryTriggers t) : world(w), mask(m), triggers(t) {
        // Triangles seen from behind are skipped, so a ray starting inside a mesh leaves it
        // without a hit.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return passes(proxy, mask, triggers); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const Actor* a = actorOf(r.m_collisionObject);
        // For a compound body Bullet reports the child's index as the triangle index; colliderOf
        // ignores it for other objects.
        Collider* c =
            a ? world.colliderOf(*a, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1) : nullptr;
        // Handing back the unchanged fraction refuses the hit without shortening the ray, so
        // colliders behind it can still be found.
        if (!c || !colliderPasses(*a, *c, mask)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    const PhysicsImpl& world;
    std::uint32_t mask;
    QueryTriggers triggers;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
};

// Distance along the ray to where it has left the bounds of everything in the world.
float reachOfWorld(btDbvtBroadphase& broadphase, const Vec3& origin) {
    btVector3 min, max;
    broadphase.getBroadphaseAabb(min, max);
    float far = 0;
    // The bits of i pick the corner: i = 5 (binary 101) takes max x, min y, max z. No point of the
    // box is farther from the origin than its farthest corner.
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1) ? max.x() : min.x(), (i & 2) ? max.y() : min.y(),
                          (i & 4) ? max.z() : min.z());
        far = std::max(far, glm::length(corner - origin));
    }
    return std::isfinite(far) ? far + 1 : kLongRay;
}

}  // namespace

bool PhysicsImpl::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                          RaycastHit* hit, QueryTriggers triggers) {
    // Written as !(x > 0) so that NaN is refused too; an infinite distance is accepted and cut
    // below.
    if (mask.bits == 0 || !(maxDistance > 0) || !isFinite(origin) || !isFinite(direction)) return false;
    const float length = glm::length(direction);
    if (!(length > 1e-12f)) return false;
    // Colliders still waiting to be built would otherwise be missed.
    flush();
    const Vec3 dir = direction / length;
    float reach = maxDistance;
    // Bullet needs a finite end point, and hit fractions of a huge ray lose precision. If the
    // farthest corner is 40 away, an infinite ray becomes 41 long.
    if (reach > kLongRay) reach = std::min(reach, reachOfWorld(*broadphase, origin));
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + dir * reach);
    RayCallback cb(*this, mask.bits, triggers);
    dynamics->rayTest(from, to, cb);
    if (!cb.collider) return false;
    if (hit) {
        // The fraction refers to the shortened ray, not to maxDistance: 0.5 of a reach of 41 is
        // 20.5.
        hit->distance = cb.m_closestHitFraction * reach;
        hit->point = origin + dir * hit->distance;
        // Normalizing a zero vector would divide by zero, so it is passed on as it is.
        hit->normal = toVec(cb.normal.length2() > 0 ? cb.normal.normalized() : cb.normal);
        hit->collider = cb.collider;
        hit->rigidbody = bodyOf(*cb.collider);
    }
    return true;
}

void PhysicsImpl::overlapSphere(const Vec3& centre, float radius, LayerMask mask, std::vector<Collider*>& out,
                                QueryTriggers triggers) {
    // Cleared before the checks, so refused input leaves an empty list and not old results.
    out.clear();
    if (mask.bits == 0 || !isFinite(centre) || !(radius >= 0) || !std::isfinite(radius)) return;
    flush();
    // A radius of 0 is allowed and acts as a tiny sphere of 1e-4.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
    // Each query takes a new stamp to mark the colliders it has listed. New records hold 0, so 0
    // can't serve as a stamp; on wrap-around old marks are wiped, or a leftover equal stamp would
    // hide a collider.
    if (++stamp_ == 0) {
        for (auto& r : colliders_) r->stamp = 0;
        stamp_ = 1;
    }
    struct Callback final : btCollisionWorld::ContactResultCallback {
        Callback(const PhysicsImpl& w, const btCollisionObject& p, std::uint32_t m, QueryTriggers t,
                 std::vector<Collider*>& o, unsigned s)
            : world(w), probe(p), mask(m), triggers(t), out(o), stamp(s) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override { return passes(proxy, mask, triggers); }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            if (cp.getDistance() > 0) return 0;  // closest-point tests also report near misses
            // The probe may be on either side of the pair; the other side's object and child index
            // identify the collider.
            const bool first = w0->getCollisionObject() != &probe;
            const Actor* a = actorOf((first ? w0 : w1)->getCollisionObject());
            Collider* c = a ? world.colliderOf(*a, first ? index0 : index1) : nullptr;
            if (!c || !c->isSimulated() || !colliderPasses(*a, *c, mask)) return 0;
            ColliderRec& rec = *PhysicsImpl::recOf(*c);
            // One collider can yield several contact points, but is listed once.
            if (rec.stamp == stamp) return 0;
            rec.stamp = stamp;
            out.push_back(c);
            return 0;
        }
        const PhysicsImpl& world;
        const btCollisionObject& probe;
        std::uint32_t mask;
        QueryTriggers triggers;
        std::vector<Collider*>& out;
        unsigned stamp;
    } cb(*this, probe, mask.bits, triggers, out, stamp_);
    dynamics->contactTest(&probe, cb);
}

}  // namespace pavouk::detail
