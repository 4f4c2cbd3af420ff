// The character mover's collide-and-slide, on Bullet's convex sweeps.
//
// A move is three passes: up (the upward part of the motion plus the step offset, so steps are
// cleared), sideways (the horizontal part, sliding along walls), down (the step offset back plus the
// downward part, landing on the ground). Every sweep stops a skin short of what it hits, so the next
// sweep starts outside it: that is what keeps the capsule on the ground at any falling speed.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "physics/bullet_world.h"

namespace pavouk::detail {
namespace {

constexpr float kTiny = 1e-6f;

struct Sweep {
    bool hit = false;
    float distance = 0;
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
};

// The mover's own object and what hangs below it (a held weapon's collider, say) never block it.
bool ownedBy(const btCollisionObject* o, const SceneObject& owner) {
    const Actor* a = actorOf(o);
    if (!a) return false;
    const SceneObject& obj =
        a->kind == ActorKind::Body ? a->body->component->object() : a->collider->collider->object();
    return &obj == &owner || obj.isDescendantOf(owner);
}

/// What the mover collides with: solid colliders on layers its layer collides with, not itself.
struct MoverFilter {
    const btCollisionObject* self;
    const SceneObject& owner;
    std::uint32_t mask;
    [[nodiscard]] bool admits(const btBroadphaseProxy* proxy) const {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != self && (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) &&
               o->hasContactResponse();
    }
};

struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const MoverFilter& f, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), filter(f), dir((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.admits(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(dir) > -1e-4f) return m_closestHitFraction;  // grazing or leaving: nothing blocks
        if (ownedBy(r.m_hitCollisionObject, filter.owner)) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    const MoverFilter& filter;
    btVector3 dir;
};

struct RayDown final : btCollisionWorld::ClosestRayResultCallback {
    RayDown(const MoverFilter& f, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.admits(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (ownedBy(r.m_collisionObject, filter.owner)) return m_closestHitFraction;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    const MoverFilter& filter;
};

enum class SlideMode { Sideways, Falling };

struct Attempt {
    btVector3 end{0, 0, 0};
    CollisionFlags flags = CollisionFlags::None;
    bool stepped = false;
    bool landed = false;
    bool ground = false;
    float support = 0;  ///< height of the ground landed on
};

class Mover {
public:
    Mover(btDiscreteDynamicsWorld& w, const btConvexShape& s, const btCollisionObject& self,
          std::uint32_t mask, const CharacterController& cc, float radius, float halfTotal)
        : world_(w), shape_(s), filter_{&self, cc.object(), mask}, halfTotal_(halfTotal) {
        gap_ = std::clamp(std::isfinite(cc.skinWidth) ? cc.skinWidth : 0.08f, 0.001f, 0.5f * radius);
        const float limit = std::clamp(std::isfinite(cc.slopeLimit) ? cc.slopeLimit : 45.0f, 0.0f, 90.0f);
        cosSlope_ = std::cos(limit * std::numbers::pi_v<float> / 180) - 1e-4f;
        step_ = std::clamp(std::isfinite(cc.stepOffset) ? cc.stepOffset : 0.0f, 0.0f, 2 * halfTotal);
    }

    [[nodiscard]] float stepOffset() const { return step_; }

    Attempt attempt(const btVector3& start, const btVector3& motion, float step) {
        Attempt out;
        btVector3 p = start;
        const btVector3 lateral(motion.x(), 0, motion.z());
        const float up = std::max(motion.y(), 0.0f);
        const float down = std::max(-motion.y(), 0.0f);
        float lifted = 0;
        if (up + step > kTiny) {
            const float total = up + step;
            const Sweep s = sweep(p, p + btVector3(0, total + gap_, 0));
            const float travel = s.hit ? std::clamp(s.distance - gap_, 0.0f, total) : total;
            if (s.hit && up > kTiny && travel < up) out.flags = out.flags | CollisionFlags::Above;
            p.setY(p.y() + travel);
            lifted = std::max(0.0f, travel - up);
        }
        if (lateral.length2() > kTiny * kTiny) slide(p, lateral, SlideMode::Sideways, out.flags);
        const float fall = lifted + down;
        // Probe a skin further than the motion, so that a mover at rest still feels its ground.
        const Sweep s = sweep(p, p - btVector3(0, fall + gap_, 0));
        if (s.hit) {
            const float travel = std::clamp(s.distance - gap_, 0.0f, fall);
            p.setY(p.y() - travel);
            out.landed = true;
            out.support = s.point.y();
            out.ground = walkable(s.normal) || ledgeBelow(s.point, p, out.support);
            if (out.ground) {
                out.flags = out.flags | CollisionFlags::Below;
            } else {
                out.flags = out.flags | CollisionFlags::Sides;
                const float rest = fall - travel;  // slide the rest of the fall down the steep face
                if (rest > kTiny) {
                    btVector3 v(0, -rest, 0);
                    v -= s.normal * v.dot(s.normal);
                    slide(p, v, SlideMode::Falling, out.flags);
                }
            }
        } else {
            p.setY(p.y() - fall);
        }
        out.end = p;
        out.stepped = lifted > kTiny;
        return out;
    }

    /// Pushes `p` out of anything the capsule overlaps there (after a teleport or a body moving in).
    void recover(btCollisionObject& ghost, btVector3& p) {
        struct Deepest final : btCollisionWorld::ContactResultCallback {
            Deepest(const btCollisionObject& g, const MoverFilter& f) : ghost(g), filter(f) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.admits(proxy); }
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                     const btCollisionObjectWrapper* w1, int, int) override {
                const bool first = w0->getCollisionObject() == &ghost;
                if (cp.getDistance() < depth &&
                    !ownedBy((first ? w1 : w0)->getCollisionObject(), filter.owner)) {
                    depth = cp.getDistance();
                    normal = first ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
                }
                return 0;
            }
            const btCollisionObject& ghost;
            const MoverFilter& filter;
            float depth = 0;
            btVector3 normal{0, 1, 0};
        };
        for (int i = 0; i < 4; ++i) {
            ghost.setWorldTransform(btTransform(btQuaternion::getIdentity(), p));
            Deepest cb(ghost, filter_);
            world_.contactTest(&ghost, cb);
            if (cb.depth > -1e-4f) break;
            p += cb.normal * (-cb.depth + 1e-3f);
        }
    }

    [[nodiscard]] float gap() const { return gap_; }
    [[nodiscard]] float halfTotal() const { return halfTotal_; }
    [[nodiscard]] bool walkable(const btVector3& n) const { return n.y() >= cosSlope_; }

private:
    Sweep sweep(const btVector3& from, const btVector3& to) {
        Sweep s;
        const float length = (to - from).length();
        if (length < kTiny) return s;
        SweepCallback cb(filter_, from, to);
        const btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
        world_.convexSweepTest(&shape_, a, b, cb, 0);
        if (!cb.hasHit()) return s;
        s.hit = true;
        s.distance = cb.m_closestHitFraction * length;
        s.normal = cb.m_hitNormalWorld.length2() > 0 ? cb.m_hitNormalWorld.normalized() : btVector3(0, 1, 0);
        s.point = cb.m_hitPointWorld;
        return s;
    }

    void slide(btVector3& p, btVector3 motion, SlideMode mode, CollisionFlags& flags) {
        const btVector3 original = motion;
        for (int i = 0; i < 4; ++i) {
            const float length = motion.length();
            if (length < kTiny) return;
            const btVector3 dir = motion / length;
            // Sweep a skin further than the motion, so that ending just short of a surface counts too.
            const Sweep s = sweep(p, p + dir * (length + gap_));
            // Back off along the path so that the gap across the surface is one skin.
            const float approach = s.hit ? std::max(-dir.dot(s.normal), 0.1f) : 1.0f;
            const float travel = s.hit ? std::clamp(s.distance - gap_ / approach, 0.0f, length) : length;
            p += dir * travel;
            if (!s.hit || s.distance - gap_ / approach >= length) return;  // the whole way is free
            btVector3 n = s.normal;
            if (mode == SlideMode::Falling && walkable(n)) {
                flags = flags | CollisionFlags::Below;  // slid down onto ground: stop there
                return;
            }
            if (mode == SlideMode::Sideways) {
                // Walls only: slopes and steps are climbed through the lift and the landing.
                n.setY(0);
                if (n.length2() < 1e-8f) return;
                n.normalize();
            }
            flags = flags | CollisionFlags::Sides;
            btVector3 rest = dir * (length - travel);
            rest -= n * rest.dot(n);
            if (rest.dot(original) <= 0) return;  // pinned in a corner
            motion = rest;
        }
    }

    // A steep contact may be the rounded bottom resting on the edge of level ground (a step's corner,
    // a ledge): look at the surface just beyond the contact, away from the capsule's axis. On level
    // ground there, `height` becomes its height (more exact than the sweep's contact point).
    bool ledgeBelow(const btVector3& contact, const btVector3& centre, float& height) {
        btVector3 out(contact.x() - centre.x(), 0, contact.z() - centre.z());
        if (out.length2() < 1e-10f) return false;
        out.normalize();
        const btVector3 from = contact + out * 0.02f + btVector3(0, 0.05f, 0);
        const btVector3 to = from - btVector3(0, 0.1f, 0);
        RayDown cb(filter_, from, to);
        world_.rayTest(from, to, cb);
        if (!cb.hasHit() || !walkable(cb.m_hitNormalWorld)) return false;
        height = cb.m_hitPointWorld.y();
        return true;
    }

    btDiscreteDynamicsWorld& world_;
    const btConvexShape& shape_;
    MoverFilter filter_;
    float halfTotal_;
    float gap_ = 0.08f;
    float cosSlope_ = 0.7f;
    float step_ = 0.3f;
};

}  // namespace

CollisionFlags PhysicsImpl::move(CharacterController& cc, const Vec3& motion) {
    flush();
    ColliderRec* r = cc.rec_;
    if (!r || !r->object || !r->actor.inWorld) {
        if (!cc.warnedMove_) {
            log.warning(
                "PHYSICS: CharacterController on '", cc.object().name(),
                "' was moved while it is not simulated (disabled, inactive, broken or without physics); it "
                "stays where it is");
            cc.warnedMove_ = true;
        }
        return CollisionFlags::None;
    }
    if (!isFinite(motion)) {
        warnOnce(*r, LogLevel::Error, "was asked to move by a non-finite displacement; it stays where it is");
        return cc.flags_;
    }
    btCollisionObject& ghost = *r->object;
    if (cc.object().transform().localToWorld() != r->pose) {
        pushOwnPose(*r);  // moved by game code since: start from there
        cc.needsRecovery_ = true;
    }
    const auto& capsule = static_cast<const btCapsuleShape&>(*r->shape);
    const float radius = capsule.getRadius();
    Mover mover(*dynamics, capsule, ghost, row(r->actor.layer), cc, radius, capsule.getHalfHeight() + radius);

    const btVector3 origin = ghost.getWorldTransform().getOrigin();
    btVector3 start = origin;
    if (cc.needsRecovery_) {
        mover.recover(ghost, start);
        cc.needsRecovery_ = false;
    }
    const btVector3 m = toBt(motion);
    const bool lateral = m.x() * m.x() + m.z() * m.z() > kTiny * kTiny;
    Attempt a = mover.attempt(start, m, lateral ? mover.stepOffset() : 0.0f);
    if (a.stepped && a.landed) {
        // Only a landing on walkable ground at most the step offset above the ground it stood on is a
        // step; anything else (a steep slope, the rounded bottom on a too-high edge) is walked into.
        const float ground = start.y() - mover.halfTotal() - mover.gap();
        if (!a.ground || a.support - ground > mover.stepOffset() + 1e-3f) a = mover.attempt(start, m, 0);
    }

    const btTransform t(btQuaternion::getIdentity(), a.end);
    ghost.setWorldTransform(t);
    ghost.setInterpolationWorldTransform(t);
    dynamics->updateSingleAabb(&ghost);
    Transform& tr = cc.transform();
    tr.setPosition(toVec(a.end) - tr.rotation() * toVec(r->offset.getOrigin()));
    r->pose = tr.localToWorld();

    const float dt = cc.world().time().deltaTime;
    cc.velocity_ = dt > 0 ? toVec(a.end - origin) / dt : Vec3(0);
    cc.flags_ = a.flags;
    return a.flags;
}

}  // namespace pavouk::detail
