// Trigger and contact events: found from Bullet's contact manifolds after each step, compared with
// the step before, and delivered to the components of both sides.

#include <algorithm>
#include <limits>

#include "physics/bullet_world.h"

namespace pavouk::detail {
namespace {

/// A contact begins once the surfaces come this close; it lasts while Bullet keeps any point (up to
/// its breaking distance), so resting or jittering bodies do not begin again and again.
constexpr float kTouchDistance = 0.005f;

/// Calls `hook` on every component of the collider's object, and of its rigid body's object.
template <class Hook>
void forTargets(Collider& c, const Hook& hook) {
    // Size and active state are read again on each turn, so a hook that deactivates its object
    // also keeps the remaining components from being called.
    auto visit = [&](SceneObject& o) {
        // Index loop: a hook may add components to its own object.
        for (std::size_t i = 0; i < o.components().size() && o.activeInHierarchy(); ++i)
            hook(*o.components()[i]);
    };
    SceneObject& own = c.object();
    visit(own);
    // A collider that has left the simulation can still get an exit, so its body is then looked up
    // through the component instead of the physics records.
    RigidBody* body = c.isSimulated() ? PhysicsImpl::bodyOf(c) : c.attachedRigidbody();
    // A body on the collider's own object was visited already; without this test its components
    // would get the hook twice.
    if (body && &body->object() != &own) visit(body->object());
}

// Turns a contact into the view of the other side. Normals point toward the receiver and the
// velocity is relative to it, so both change sign; positions and separations are the same from
// either side.
Contact flipped(const Contact& c) {
    Contact f = c;
    std::swap(f.thisCollider, f.collider);
    // Must follow the swap: `collider` is now the former receiver, and the body has to be that
    // one's.
    f.rigidbody = f.collider ? f.collider->attachedRigidbody() : nullptr;
    f.relativeVelocity = -c.relativeVelocity;
    for (int i = 0; i < c.pointCount; ++i)
        f.points[static_cast<std::size_t>(i)].normal = -c.points[static_cast<std::size_t>(i)].normal;
    return f;
}

}  // namespace

// Gathers what touches now into scratch lists, compares them with `pairs_` and `contacts_` from
// the previous scan, and queues the differences in `events_`. Both stored lists must stay sorted,
// as the merge and the binary search depend on it.
void PhysicsImpl::scanEvents() {
    pairScratch_.clear();
    candidates_.clear();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const Actor* a0 = actorOf(m->getBody0());
        const Actor* a1 = actorOf(m->getBody1());
        if (!a0 || !a1) continue;
        const bool t0 = a0->kind == ActorKind::Trigger;
        const bool t1 = a1->kind == ActorKind::Trigger;
        if (t0 || t1) {
            // Two triggers overlapping each other raise no event.
            if (t0 && t1) continue;
            Collider* tc = (t0 ? a0 : a1)->collider->collider;
            const Actor& other = t0 ? *a1 : *a0;
            for (int k = 0; k < points; ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                if (p.getDistance() > 0) continue;  // Bullet keeps near misses too
                // The point's index on the non-trigger side tells which collider of that actor was
                // met, so one manifold can yield several pairs, or the same pair several times.
                if (Collider* oc = colliderOf(other, t0 ? p.m_index1 : p.m_index0))
                    pairScratch_.push_back({tc->id(), oc->id(), tc, oc});
            }
            continue;
        }
        float nearest = std::numeric_limits<float>::max();
        for (int k = 0; k < points; ++k) nearest = std::min(nearest, m->getContactPoint(k).getDistance());
        const ComponentId x = a0->owner, y = a1->owner;
        // The smaller id goes first, so owners 7 and 3 give the key {3, 7} whichever body Bullet
        // lists first. Candidates that are not touching are kept too, because they can prolong a
        // contact that has already begun.
        candidates_.push_back({{std::min(x, y), std::max(x, y)}, nearest <= kTouchDistance, m, i});
    }

    // Triggers: exits, then enters, then stays.
    std::sort(pairScratch_.begin(), pairScratch_.end());
    // std::unique removes only neighbouring duplicates, so it relies on the sort just before.
    pairScratch_.erase(std::unique(pairScratch_.begin(), pairScratch_.end(),
                                   [](const TriggerPair& a, const TriggerPair& b) { return a.sameAs(b); }),
                       pairScratch_.end());
    // Walks the two sorted lists side by side. With old pairs {A, C} and new pairs {B, C} it calls
    // onOld(A), onNew(B) and onBoth(C).
    auto merge = [&](auto&& onOld, auto&& onNew, auto&& onBoth) {
        std::size_t i = 0, j = 0;
        while (i < pairs_.size() || j < pairScratch_.size()) {
            if (j == pairScratch_.size() || (i < pairs_.size() && pairs_[i] < pairScratch_[j])) {
                onOld(pairs_[i++]);
            } else if (i == pairs_.size() || pairScratch_[j] < pairs_[i]) {
                onNew(pairScratch_[j++]);
            } else {
                onBoth(pairScratch_[j]);
                ++i, ++j;
            }
        }
    };
    auto push = [&](EventKind kind, const TriggerPair& p) {
        events_.push_back({kind, false, p.triggerCollider, p.otherCollider, {}});
    };
    auto none = [](const TriggerPair&) {};
    // One pass per kind, so that no enter is queued before the last exit; a single pass would mix
    // the kinds in pair order.
    merge([&](const TriggerPair& p) { push(EventKind::Exit, p); }, none, none);
    merge(
        none, [&](const TriggerPair& p) { push(EventKind::Enter, p); }, none);
    merge(none, none, [&](const TriggerPair& p) { push(EventKind::Stay, p); });
    // Swapping keeps both buffers' capacity; the old pairs left in the scratch list are cleared by
    // the next scan.
    pairs_.swap(pairScratch_);

    // Contacts: a begin for each pair touching now that was not in contact after the last step.
    // Sorted in place (a stable sort would allocate a buffer every step), in manifold order per pair.
    std::sort(candidates_.begin(), candidates_.end(),
              [](const ContactCandidate& a, const ContactCandidate& b) {
                  return a.key < b.key || (a.key == b.key && a.order < b.order);
              });
    contactScratch_.clear();
    for (std::size_t i = 0; i < candidates_.size();) {
        const ContactPair key = candidates_[i].key;
        const btPersistentManifold* touching = nullptr;
        // Consumes the whole run of equal keys, so a pair of owners with several manifolds begins
        // at most one contact, described by the first touching manifold.
        for (; i < candidates_.size() && candidates_[i].key == key; ++i)
            if (candidates_[i].touching && !touching) touching = candidates_[i].manifold;
        const bool was = std::binary_search(contacts_.begin(), contacts_.end(), key);
        // A pair first seen at 0.01 is not recorded. At 0.004 it begins; back at 0.01 it stays
        // recorded without a new begin. Once its manifolds have no points the key drops out, and
        // the next touch begins again. Keys are visited in ascending order, which leaves the list
        // sorted for the next search.
        if (touching || was) contactScratch_.push_back(key);
        if (touching && !was) {
            PhysicsEvent e{EventKind::Contact, false, nullptr, nullptr, {}};
            makeContact(*touching, e);
            if (e.a && e.b) events_.push_back(e);
        }
    }
    contacts_.swap(contactScratch_);
}

// Velocity of the actor's material at a world point. Actors that are neither controllers nor
// bodies count as standing still.
Vec3 PhysicsImpl::pointVelocity(const Actor& a, const Vec3& point) const {
    if (a.kind == ActorKind::Controller)
        return static_cast<const CharacterController*>(a.collider->collider)->velocity();
    if (a.kind != ActorKind::Body || !a.body->body) return Vec3(0);
    const btRigidBody& body = *a.body->body;
    // Bullet expects the point as an offset from the centre of mass, not as a world position.
    if (a.kinematic) return toVec(body.getVelocityInLocalPoint(toBt(point) - body.getCenterOfMassPosition()));
    const Vec3 arm = point - toVec(body.getCenterOfMassPosition());
    // Uses the stored velocities, since after the step the body's current ones already include the
    // collision response. Spin adds to the linear part: angular (0, 0, 2) with arm (1, 0, 0) adds
    // (0, 2, 0).
    return a.body->preVelocity + glm::cross(a.body->preAngular, arm);
}

// Fills the event as seen by body 0's collider. Both bodies must have actors, which scanEvents
// checks beforehand. If a collider cannot be found, `e.a` or `e.b` is left null and the contact
// unfilled, so the caller must test both.
void PhysicsImpl::makeContact(const btPersistentManifold& m, PhysicsEvent& e) const {
    const Actor& a0 = *actorOf(m.getBody0());
    const Actor& a1 = *actorOf(m.getBody1());
    int first = 0;
    for (int k = 0; k < m.getNumContacts(); ++k)
        if (m.getContactPoint(k).getDistance() <= kTouchDistance) {
            first = k;
            break;
        }
    const btManifoldPoint& p = m.getContactPoint(first);
    e.a = colliderOf(a0, p.m_index0);
    e.b = colliderOf(a1, p.m_index1);
    if (!e.a || !e.b) return;
    Contact& c = e.contact;
    c.thisCollider = e.a;
    c.collider = e.b;
    c.rigidbody = bodyOf(*e.b);
    c.pointCount = std::min(m.getNumContacts(), 4);
    // Index 0 and `first` trade places, so no point is lost or repeated: with `first` 2 and four
    // points the order read is 2, 1, 0, 3.
    for (int k = 0; k < c.pointCount; ++k) {
        // Start with the touching point, so that points[0] is where the contact began.
        const btManifoldPoint& q = m.getContactPoint(k == 0 ? first : (k == first ? 0 : k));
        ContactPoint& out = c.points[static_cast<std::size_t>(k)];
        out.point = toVec((q.getPositionWorldOnA() + q.getPositionWorldOnB()) * 0.5f);
        out.normal = toVec(q.m_normalWorldOnB);  // Bullet's normal points from B toward A, the receiver
        out.separation = q.getDistance();
    }
    // Velocity of the other side as seen from the receiver. A receiver falling at (0, -3, 0) onto
    // still ground gets (0, 3, 0), so an approach is positive along the normal.
    c.relativeVelocity = pointVelocity(a1, c.points[0].point) - pointVelocity(a0, c.points[0].point);
}

// Runs the queued events, then the late exits. Both loops check the size on each turn, so entries
// added to a queue while it is being drained are delivered in the same call.
void PhysicsImpl::deliverEvents() {
    if (delivering_) return;  // a hook raised more; the running loop takes them
    delivering_ = true;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        // Copied because a hook may append to the queue, and the reallocation would invalidate a
        // reference.
        const PhysicsEvent e = events_[i];
        deliver(e);
    }
    events_.clear();
    for (std::size_t i = 0; i < lateEvents_.size(); ++i) {
        const PhysicsEvent e = lateEvents_[i];
        deliver(e);
    }
    lateEvents_.clear();
    delivering_ = false;
}

void PhysicsImpl::deliver(const PhysicsEvent& e) {
    Collider& a = *e.a;
    Collider& b = *e.b;
    switch (e.kind) {
        case EventKind::Exit:
            if (e.oneSided) {
                // Here `a` is the partner left behind and `b` the collider that was dropped; only
                // `a` is told, and only if it is still simulated itself.
                if (a.isSimulated()) forTargets(a, [&](Component& c) { c.onTriggerExit(b); });
                return;
            }
            // Unlike enter and stay, this exit has no simulation check, so a side that has
            // meanwhile left still hears that the overlap ended.
            forTargets(a, [&](Component& c) { c.onTriggerExit(b); });
            forTargets(b, [&](Component& c) { c.onTriggerExit(a); });
            return;
        case EventKind::Enter:
            if (!a.isSimulated() || !b.isSimulated()) return;  // one left during an earlier hook
            forTargets(a, [&](Component& c) { c.onTriggerEnter(b); });
            forTargets(b, [&](Component& c) { c.onTriggerEnter(a); });
            return;
        case EventKind::Stay:
            if (!a.isSimulated() || !b.isSimulated()) return;
            forTargets(a, [&](Component& c) { c.onTriggerStay(b); });
            forTargets(b, [&](Component& c) { c.onTriggerStay(a); });
            return;
        case EventKind::Contact: {
            if (!a.isSimulated() || !b.isSimulated()) return;
            forTargets(a, [&](Component& c) { c.onContactBegin(e.contact); });
            const Contact other = flipped(e.contact);
            forTargets(b, [&](Component& c) { c.onContactBegin(other); });
            return;
        }
    }
}

// Forgets the trigger pairs of one collider, whichever role it plays in them, and queues an exit
// for each partner. With the pair gone from `pairs_`, the next scan cannot report the same exit
// again.
void PhysicsImpl::dropPairs(const ColliderRec& r) {
    std::erase_if(pairs_, [&](const TriggerPair& p) {
        if (p.trigger != r.id && p.other != r.id) return false;
        Collider* partner = p.trigger == r.id ? p.otherCollider : p.triggerCollider;
        lateEvents_.push_back({EventKind::Exit, true, partner, r.collider, {}});
        return true;
    });
}

// Forgets an owner's contacts without raising an event. If the pair touches at the next scan, it
// counts as new and begins again. Erasing keeps the remaining keys in order, as the binary search
// needs.
void PhysicsImpl::dropContacts(ComponentId owner) {
    std::erase_if(contacts_, [&](const ContactPair& p) { return p.a == owner || p.b == owner; });
}

}  // namespace pavouk::detail
