// The Bullet world's lifecycle, registration of components and the fixed step.

#include "physics/bullet_world.h"

#include <algorithm>
#include <cmath>

namespace pavouk::detail {
namespace {

bool isDynamicBody(const Actor& a) {
    return a.kind == ActorKind::Body && !a.kinematic;
}

// Triggers report what can move through them: bodies and movers, and static colliders too when the
// trigger itself rides on a body.
bool triggerSees(const Actor& trigger, const Actor& other) {
    return other.kind == ActorKind::Body || other.kind == ActorKind::Controller ||
           (trigger.attached && other.kind == ActorKind::Static);
}

bool actorsInteract(const Actor& a, const Actor& b) {
    const bool ta = a.kind == ActorKind::Trigger;
    const bool tb = b.kind == ActorKind::Trigger;
    if (ta && tb) return false;
    if (ta) return triggerSees(a, b);
    if (tb) return triggerSees(b, a);
    return isDynamicBody(a) || isDynamicBody(b);  // statics, kinematics and movers ignore each other
}

class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const Actor* a = actorOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Actor* b = actorOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return a && b && actorsInteract(*a, *b);
    }
};

template <class T>
void swapRemove(std::vector<std::unique_ptr<T>>& list, T& item) {
    const std::size_t i = item.slot;
    if (i + 1 != list.size()) {
        std::swap(list[i], list.back());
        list[i]->slot = i;
    }
    list.pop_back();
}

}  // namespace

// Steps a moved static collider stays kinematic in Bullet's eyes after its last move.
constexpr unsigned kSettleSteps = 3;

bool isFinite(const Mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

PhysicsImpl::PhysicsImpl(World& w) : world(w), log(w.log()) {
    rows_.fill(0xFFFFFFFFu);
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    // No velocity prediction for the broad phase's boxes: stretching them ahead of the motion saved
    // re-boxing walking spiders, but changed what blasts and thrown grenades met (a grenade at the
    // crate pile of Hra scattered it visibly less).
    // New pairs of moved boxes are looked for once per step, one search of the moving tree against
    // itself and the resting one, not a search per moved box as it moves (a horde moves hundreds).
    broadphase->m_deferedcollide = true;
    pairFilter = std::make_unique<PairFilter>();
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter.get());
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                         config.get());
    dynamics->setGravity(gravity);
    // Statics sleep and are re-boxed only when moved; only awake objects need new bounds each step.
    dynamics->setForceUpdateAllAabbs(false);
}

PhysicsImpl::~PhysicsImpl() {
    for (auto& r : colliders_) {
        removeFromWorld(r->actor);
        r->collider->rec_ = nullptr;
        r->collider->physics_ = nullptr;
    }
    for (auto& b : bodies_) {
        removeFromWorld(b->actor);
        b->component->rec_ = nullptr;
        b->component->physics_ = nullptr;
    }
    dynamics.reset();  // before the objects it still points at go
}

// ---------------------------------------------------------------- registration

void PhysicsImpl::addCollider(Collider& c) {
    if (c.rec_) return;
    auto rec = std::make_unique<ColliderRec>();
    rec->collider = &c;
    rec->id = c.id();
    rec->slot = colliders_.size();
    rec->actor.collider = rec.get();
    rec->actor.owner = c.id();
    c.rec_ = rec.get();
    c.physics_ = this;
    if (auto* cc = dynamic_cast<CharacterController*>(&c)) cc->needsRecovery_ = true;
    markPending(*rec);
    colliders_.push_back(std::move(rec));
}

void PhysicsImpl::removeCollider(Collider& c) {
    ColliderRec* r = c.rec_;
    if (!r) return;
    dropPairs(*r);  // queues the partners' exits
    dropContacts(r->id);
    detach(*r);
    c.rec_ = nullptr;
    c.physics_ = nullptr;
    swapRemove(colliders_, *r);
    deliverEvents();  // the exits, now that the collider is gone
}

void PhysicsImpl::addBody(RigidBody& b) {
    if (b.rec_) return;
    auto rec = std::make_unique<BodyRec>();
    rec->component = &b;
    rec->id = b.id();
    rec->slot = bodies_.size();
    rec->actor.kind = ActorKind::Body;
    rec->actor.body = rec.get();
    rec->actor.owner = b.id();
    BodyRec& br = *rec;
    b.rec_ = rec.get();
    b.physics_ = this;
    bodies_.push_back(std::move(rec));
    br.dirty = false;
    markDirty(br);
    // Colliders below that were static or belonged to a body further up now belong to this one.
    for (Collider* c : b.object().getComponentsInChildren<Collider>()) {
        ColliderRec* cr = c->rec_;
        if (!cr || cr->pending || (cr->body == &br)) continue;
        if (bodyOf(*c) != &b && attachedBodyFor(*c) == &b) {
            detach(*cr);
            markPending(*cr);
        }
    }
}

void PhysicsImpl::removeBody(RigidBody& b) {
    BodyRec* r = b.rec_;
    if (!r) return;
    dropContacts(r->id);
    const std::vector<ColliderRec*> attached = r->attached;
    for (ColliderRec* c : attached) {
        detach(*c);
        markPending(*c);  // finds the next body up, or becomes static
    }
    removeFromWorld(r->actor);
    std::erase(dirtyBodies_, r);
    b.rec_ = nullptr;
    b.physics_ = nullptr;
    swapRemove(bodies_, *r);
}

RigidBody* PhysicsImpl::attachedBodyFor(const Collider& c) {
    for (const SceneObject* o = &c.object(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->rec_) return rb;
    return nullptr;
}

RigidBody* PhysicsImpl::bodyOf(const Collider& c) {
    return c.rec_ && c.rec_->body ? c.rec_->body->component : nullptr;
}

Collider* PhysicsImpl::colliderOf(const Actor& a, int index) const {
    if (a.kind != ActorKind::Body) return a.collider ? a.collider->collider : nullptr;
    const auto& children = a.body->children;
    if (!a.body->compound) return children.empty() ? nullptr : children.front()->collider;
    if (index < 0 || static_cast<std::size_t>(index) >= children.size()) return nullptr;
    return children[static_cast<std::size_t>(index)]->collider;
}

void PhysicsImpl::setLayerCollision(int a, int b, bool collide) {
    const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    const std::uint32_t ba = 1u << a, bb = 1u << b;
    const std::uint32_t before = rows_[ua] & bb;
    if (collide) {
        rows_[ua] |= bb;
        rows_[ub] |= ba;
    } else {
        rows_[ua] &= ~bb;
        rows_[ub] &= ~ba;
    }
    if ((rows_[ua] & bb) != before) {
        refilterAll_ = true;
        dirty_ = true;
    }
}

void PhysicsImpl::setGravity(const btVector3& g) {
    gravity = g;
    dynamics->setGravity(g);
    // Bullet tells only awake bodies; sleeping ones would wake up under the old pull.
    for (auto& b : bodies_)
        if (b->body && b->fields.gravity && !b->actor.kinematic) {
            b->body->setGravity(g);
            b->body->activate(true);
        }
}

void PhysicsImpl::wakeAround(const btVector3& min, const btVector3& max) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (btRigidBody* b = btRigidBody::upcast(o); b && !b->isStaticOrKinematicObject())
                b->activate(true);
            return true;
        }
    } waker;
    const btVector3 pad(0.05f, 0.05f, 0.05f);
    broadphase->aabbTest(min - pad, max + pad, waker);
}

// ---------------------------------------------------------------- the step

void PhysicsImpl::step(float dt) {
    if (!(dt > 0)) return;
    ++steps_;
    syncAll();
    applyForces(dt);
    dynamics->stepSimulation(dt, 0);  // exactly one tick of dt: the world's clock fixes the rate
    writeBack();
    scanEvents();
    deliverEvents();
}

void PhysicsImpl::syncAll() {
    flush();
    for (auto& r : colliders_) syncCollider(*r);
    for (auto& b : bodies_) syncBody(*b);
    flush();
}

void PhysicsImpl::syncCollider(ColliderRec& r) {
    if (r.pending) return;
    Collider& c = *r.collider;
    const SceneObject& o = c.object();
    const Mat4& m = o.transform().localToWorld();
    const bool moved = m != r.pose;
    // Most colliders neither move nor change: compare in place before building anything.
    bool same = sameShape(c, r.params);
    if (same && moved && o.transform().lossyScale() != r.params.scale) same = false;
    if (same) {
        if (r.child >= 0) return;
        return syncOwnPose(r, moved);
    }
    ShapeParams p = paramsOf(c);
    p.scale = o.transform().lossyScale();
    if (r.child >= 0) {
        if (p != r.params) markDirty(*r.body);
        return;
    }
    if (p != r.params) {
        // Another shape, trigger flag or scale: rebuild, and let it find its owner again.
        if (r.broken && p.trigger == r.params.trigger && !moved && p.mesh == r.params.mesh) return;
        detach(r);
        markPending(r);
        return;
    }
    syncOwnPose(r, moved);
}

void PhysicsImpl::syncOwnPose(ColliderRec& r, bool moved) {
    if (!r.object) return;
    Collider& c = *r.collider;
    const SceneObject& o = c.object();
    if (o.layer() != r.actor.layer) {
        r.actor.layer = o.layer();
        r.actor.layerBits = 1u << o.layer();
        refilter(r.actor);
    }
    if (!moved) {
        if (r.moving && steps_ - r.movedStep > kSettleSteps) settleStatic(r);
        return;
    }
    if (r.actor.kind == ActorKind::Controller) {
        const btVector3 before = r.object->getWorldTransform().getOrigin();
        pushOwnPose(r);
        if ((r.object->getWorldTransform().getOrigin() - before).length2() > 1e-10f)
            static_cast<CharacterController&>(c).needsRecovery_ = true;
        return;
    }
    if (r.actor.kind == ActorKind::Static && !r.actor.attached) return moveStatic(r);
    pushOwnPose(r);
}

// A static collider that game code moves (a spider without a body, a door) is shown to Bullet as a
// kinematic object while it keeps moving: Bullet then wakes the sleeping bodies it touches itself, in
// the narrow phase, instead of two box searches of the whole tree for every move. What rested on it
// when it started, or where it jumped from, is woken here.
void PhysicsImpl::moveStatic(ColliderRec& r) {
    btCollisionObject& obj = *r.object;
    const btVector3 min = r.boxMin, max = r.boxMax;  // where it stood: its pose was last pushed here
    const bool started = !r.moving;
    r.movedStep = steps_;
    if (started) {
        r.moving = true;
        wakeAround(min, max);
        obj.setCollisionFlags(obj.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        obj.forceActivationState(DISABLE_DEACTIVATION);
    }
    pushOwnPose(r);
    const btVector3& newMin = r.boxMin;
    const btVector3& newMax = r.boxMax;
    // A jump clear of its old place leaves no touching step for Bullet to notice: wake both ends.
    if (started || !TestAabbAgainstAabb2(min, max, newMin, newMax)) {
        if (!started) wakeAround(min, max);
        wakeAround(newMin, newMax);
    }
}

// Back to a sleeping static once it has stood still for a few steps, so that what rests on it can
// fall asleep again.
void PhysicsImpl::settleStatic(ColliderRec& r) {
    r.moving = false;
    if (!r.object) return;
    btCollisionObject& obj = *r.object;
    obj.setCollisionFlags(obj.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    obj.forceActivationState(ISLAND_SLEEPING);
}

void PhysicsImpl::syncBody(BodyRec& b) {
    if (b.dirty || !b.body) return;
    applyFields(b);
    const SceneObject& o = b.component->object();
    if (o.layer() != b.actor.layer) {
        b.actor.layer = o.layer();
        b.actor.layerBits |= 1u << o.layer();
        refilter(b.actor);
    }
    const Mat4& m = o.transform().localToWorld();
    if (m != b.pose) {
        if (!isFinite(m)) {
            if (!b.warnedPose) {
                log.error("PHYSICS: RigidBody on '", o.name(),
                          "' has a non-finite transform; its pose is kept");
                b.warnedPose = true;
            }
            return;
        }
        const btTransform base = objectPose(o);
        const btTransform t = base * btTransform(btQuaternion::getIdentity(), toBt(b.com));
        b.motion.pose = t;
        if (!b.actor.kinematic) {
            // Moved by game code: a teleport.
            b.body->setWorldTransform(t);
            b.body->setInterpolationWorldTransform(t);
            b.body->activate(true);
            if (b.actor.inWorld) dynamics->updateSingleAabb(b.body.get());
        }
        b.pose = m;
    }
    if (!b.remoteChildren) return;
    // Shapes on child objects follow them when they move relative to the body.
    const btTransform inv = objectPose(o).inverse();
    for (std::size_t i = 0; i < b.children.size(); ++i) {
        ColliderRec& c = *b.children[i];
        const SceneObject& co = c.collider->object();
        if (&co == &o) continue;
        const btTransform rel = inv * objectPose(co) * c.offset;
        if ((rel.getOrigin() - c.childPose.getOrigin()).length2() < 1e-12f &&
            std::abs(std::abs(rel.getRotation().dot(c.childPose.getRotation())) - 1) < 1e-7f)
            continue;
        c.childPose = rel;
        if (!b.compound) {
            markDirty(b);
            return;
        }
        btTransform local = rel;
        local.setOrigin(rel.getOrigin() - toBt(b.com));
        b.compound->updateChildTransform(static_cast<int>(i), local, true);
    }
}

void PhysicsImpl::applyFields(BodyRec& b) {
    if (!b.body) return;
    RigidBody& rb = *b.component;
    BodyFields want;
    want.mass = rb.mass;
    if (!(std::isfinite(want.mass) && want.mass > 0)) {
        if (!b.warnedMass) {
            log.warning("PHYSICS: RigidBody on '", rb.object().name(), "' has mass ", rb.mass,
                        "; a body needs a positive mass, 1 is used");
            b.warnedMass = true;
        }
        want.mass = 1;
    }
    want.drag = std::isfinite(rb.drag) ? std::max(rb.drag, 0.0f) : 0.0f;
    want.angularDrag = std::isfinite(rb.angularDrag) ? std::max(rb.angularDrag, 0.0f) : 0.0f;
    want.kinematic = rb.isKinematic;
    want.gravity = rb.useGravity;
    if (want == b.fields && b.actor.inWorld) return;

    btRigidBody& body = *b.body;
    const bool kinematicChanged = want.kinematic != b.fields.kinematic || !b.actor.inWorld;
    if (kinematicChanged) removeFromWorld(b.actor);  // pairs depend on the kind: re-add
    if (want.kinematic) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);  // else it stops following its transform
        body.setCcdMotionThreshold(0);
    } else {
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        if (b.children.empty()) {
            const float i = 0.1f * want.mass;  // a solid ball of radius 0.5
            inertia.setValue(i, i, i);
        } else {
            body.getCollisionShape()->calculateLocalInertia(want.mass, inertia);
        }
        body.setMassProps(want.mass, inertia);
        body.updateInertiaTensor();
        if (kinematicChanged) {
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0);
        }
        // Continuous collision for whatever moves more than half its thickness in a step.
        btVector3 min, max;
        body.getCollisionShape()->getAabb(btTransform::getIdentity(), min, max);
        const btVector3 half = (max - min) * 0.5f;
        const float thin = std::min({half.x(), half.y(), half.z()});
        if (b.body->getCollisionShape()->isConvex() && thin > 0) {
            body.setCcdMotionThreshold(thin * 0.5f);
            body.setCcdSweptSphereRadius(thin * 0.8f);
        }
    }
    body.setDamping(1 - std::exp(-want.drag), 1 - std::exp(-want.angularDrag));
    if (want.gravity && !want.kinematic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(gravity);
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    b.actor.kinematic = want.kinematic;
    b.fields = want;
    if (kinematicChanged) addToWorld(b.actor);
    if (!want.kinematic) body.activate(true);
}

void PhysicsImpl::applyForces(float dt) {
    for (auto& bp : bodies_) {
        BodyRec& b = *bp;
        if (!b.body || b.actor.kinematic || !b.actor.inWorld) continue;
        btRigidBody& body = *b.body;
        if (b.force != Vec3(0) || b.torque != Vec3(0) || b.angularAccel != Vec3(0)) {
            const btVector3 dv = toBt(b.force) * body.getInvMass() * dt;
            const btVector3 dw =
                body.getInvInertiaTensorWorld() * toBt(b.torque) * dt + toBt(b.angularAccel) * dt;
            body.setLinearVelocity(body.getLinearVelocity() + dv);
            body.setAngularVelocity(body.getAngularVelocity() + dw);
            body.activate(true);
            b.force = b.torque = b.angularAccel = Vec3(0);
        }
        const float maxSpin = b.component->maxAngularVelocity;
        const btVector3 w = body.getAngularVelocity();
        if (std::isfinite(maxSpin) && maxSpin >= 0 && w.length2() > maxSpin * maxSpin)
            body.setAngularVelocity(w * (maxSpin / w.length()));
        b.preVelocity = toVec(body.getLinearVelocity());
        b.preAngular = toVec(body.getAngularVelocity());
    }
}

void PhysicsImpl::writeBack() {
    for (auto& bp : bodies_) {
        BodyRec& b = *bp;
        if (!b.body || b.actor.kinematic || !b.actor.inWorld || !b.body->isActive()) continue;
        const btTransform t =
            b.body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), toBt(-b.com));
        const Vec3 p = toVec(t.getOrigin());
        const Quat q = toQuat(t.getRotation());
        Transform& tr = b.component->object().transform();
        if (!isFinite(p) || !std::isfinite(q.w)) {
            // Blown up (absurd forces): put it back where it was, at rest.
            log.error("PHYSICS: RigidBody on '", b.component->object().name(),
                      "' reached a non-finite pose; it is reset and stopped");
            b.body->setLinearVelocity(btVector3(0, 0, 0));
            b.body->setAngularVelocity(btVector3(0, 0, 0));
            b.pose = Mat4(0);  // forces a push from the transform next step
            continue;
        }
        tr.setPositionAndRotation(p, q);
        b.pose = tr.localToWorld();
    }
}

void PhysicsImpl::refilter(Actor& a) {
    if (!a.inWorld) return;
    removeFromWorld(a);
    addToWorld(a);
}

}  // namespace pavouk::detail
