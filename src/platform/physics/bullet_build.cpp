// Building Bullet objects for registered colliders and bodies, and rebuilding them after changes.

#include <algorithm>
#include <cmath>

#include "physics/bullet_world.h"

namespace pavouk::detail {
namespace {

std::string pathOf(const SceneObject& o) {
    return o.parent() ? pathOf(*o.parent()) + "/" + o.name() : o.name();
}

// 2,097,152 triangles, as a tree leaf has 21 bits for the triangle's index within its part.
constexpr std::size_t kMaxMeshTriangles = std::size_t(1) << 21;  // Bullet's quantized tree limit

}  // namespace

// The flag is shared by all problems and levels, so after a collider's first message the rest stay
// silent. detach() does not reset it.
void PhysicsImpl::warnOnce(ColliderRec& r, LogLevel level, std::string_view problem) {
    if (r.warned) return;
    r.warned = true;
    log.write(level, cat("PHYSICS: ", r.collider->type().name, " on '", pathOf(r.collider->object()), "' ",
                         problem));
}

// The flag keeps the record from entering the list twice, however often it is marked before the
// next flushPending(), which attaches it.
void PhysicsImpl::markPending(ColliderRec& r) {
    if (!r.pending) {
        r.pending = true;
        pending_.push_back(&r);
    }
    dirty_ = true;
}

void PhysicsImpl::markDirty(BodyRec& b) {
    if (!b.dirty) {
        b.dirty = true;
        dirtyBodies_.push_back(&b);
    }
    // Out of the world until rebuilt: its compound may point at a shape about to go.
    removeFromWorld(b.actor);
    dirty_ = true;
}

// Colliders are attached first because attach() only adds a shape to its body's list and marks the
// body dirty. Bodies come after, so one that gains five boxes in a batch is rebuilt once, not five
// times.
void PhysicsImpl::flushPending() {
    dirty_ = false;
    if (refilterAll_) {
        refilterAll_ = false;
        for (auto& r : colliders_) refilter(r->actor);
        for (auto& b : bodies_) refilter(b->actor);
    }
    // In registration order, so that Bullet's object order (and thus query order) repeats.
    while (!pending_.empty()) {
        batch_.swap(pending_);
        for (ColliderRec* r : batch_) {
            r->pending = false;
            attach(*r);
        }
        batch_.clear();
    }
    for (std::size_t i = 0; i < dirtyBodies_.size(); ++i) {
        BodyRec* b = dirtyBodies_[i];
        b->dirty = false;
        rebuildBody(*b);
    }
    dirtyBodies_.clear();
    if (builtSinceOptimize_ >= 64) {
        broadphase->optimize();  // a fresh batch of statics: rebalance the trees rays walk
        builtSinceOptimize_ = 0;
    }
}

// Copies a collider's fields into a plain record that can be compared later. Scale is left at its
// default; buildOwnActor() and rebuildBody() fill it in from the object. A character is never a
// trigger, whatever isTrigger says.
ShapeParams PhysicsImpl::paramsOf(const Collider& c) const {
    ShapeParams p;
    p.type = c.shape();
    p.trigger = c.isTrigger && p.type != ColliderShape::Character;
    switch (p.type) {
        case ColliderShape::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            p.center = b.center;
            p.size = b.size;
            break;
        }
        case ColliderShape::Sphere: {
            const auto& s = static_cast<const SphereCollider&>(c);
            p.center = s.center;
            p.radius = s.radius;
            break;
        }
        case ColliderShape::Capsule: {
            const auto& k = static_cast<const CapsuleCollider&>(c);
            p.center = k.center;
            p.radius = k.radius;
            p.height = k.height;
            p.direction = static_cast<int>(k.direction);
            break;
        }
        case ColliderShape::Mesh:
            p.mesh = static_cast<const MeshCollider&>(c).meshData();
            break;
        case ColliderShape::Character: {
            const auto& k = static_cast<const CharacterController&>(c);
            p.center = k.center;
            p.radius = k.radius;
            p.height = k.height;
            break;
        }
    }
    return p;
}

// Tells whether the collider still has the values in `p`, by the rules of paramsOf(), trigger
// included. Scale is not compared. A shape field added to one of the two functions must be added
// to the other, or its changes go unnoticed.
bool PhysicsImpl::sameShape(const Collider& c, const ShapeParams& p) {
    if ((c.isTrigger && p.type != ColliderShape::Character) != p.trigger) return false;
    switch (p.type) {
        case ColliderShape::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            return b.center == p.center && b.size == p.size;
        }
        case ColliderShape::Sphere: {
            const auto& k = static_cast<const SphereCollider&>(c);
            return k.center == p.center && k.radius == p.radius;
        }
        case ColliderShape::Capsule: {
            const auto& k = static_cast<const CapsuleCollider&>(c);
            return k.center == p.center && k.radius == p.radius && k.height == p.height &&
                   static_cast<int>(k.direction) == p.direction;
        }
        case ColliderShape::Mesh:
            return static_cast<const MeshCollider&>(c).meshData() == p.mesh;
        case ColliderShape::Character: {
            const auto& k = static_cast<const CharacterController&>(c);
            return k.center == p.center && k.radius == p.radius && k.height == p.height;
        }
    }
    return false;
}

// Rotation and position only: Bullet's poses carry no scale, so it is built into the shapes
// instead.
btTransform PhysicsImpl::objectPose(const SceneObject& o) const {
    return toBt(o.transform().rotation(), o.transform().position());
}

void PhysicsImpl::resolveMesh(MeshCollider& mc) {
    if (mc.meshData() || mc.mesh.empty() || !meshLoader) return;
    if (std::shared_ptr<const MeshData> data = meshLoader(mc.mesh)) mc.setMesh(std::move(data));
}

// Builds r.shape and r.offset from the parameters, or returns false with no shape left. The old
// shape is freed at once, so whatever uses it must be out of the world by then.
bool PhysicsImpl::buildShape(ColliderRec& r, const ShapeParams& p) {
    // Shape before mesh, because a triangle shape points into the mesh storage.
    r.shape.reset();
    r.mesh.reset();
    const Vec3 s = glm::abs(p.scale);
    // Checked up front because the minimum sizes below do not stop a NaN: std::max(NaN, 1e-4f)
    // gives NaN.
    if (!isFinite(p.center) || !isFinite(p.size) || !isFinite(p.scale) || !std::isfinite(p.radius) ||
        !std::isfinite(p.height)) {
        warnOnce(r, LogLevel::Error, "has a non-finite size, centre or scale; it is left out");
        return false;
    }
    // The centre takes the signed scale and the extents the absolute one: centre x 1 under scale
    // -2 lies at -2, while a size of 1 becomes 2.
    r.offset = btTransform(btQuaternion::getIdentity(), toBt(p.center * p.scale));
    switch (p.type) {
        case ColliderShape::Box: {
            const Vec3 half = glm::max(glm::abs(p.size) * 0.5f * s, Vec3(1e-4f));
            auto box = std::make_unique<btBoxShape>(toBt(half));
            // Bullet's default margin would swallow thin walls and small shells.
            box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
            r.shape = std::move(box);
            break;
        }
        case ColliderShape::Sphere: {
            // A sphere cannot be stretched, so the largest axis decides: radius 0.5 under scale
            // (1, 3, 2) gives 1.5.
            const float radius = std::max(std::abs(p.radius) * std::max({s.x, s.y, s.z}), 1e-4f);
            r.shape = std::make_unique<btSphereShape>(radius);
            break;
        }
        case ColliderShape::Capsule: {
            const int axis = std::clamp(p.direction, 0, 2);
            const float radius = std::max(scaledRadius(p.radius, s, axis), 1e-4f);
            // The height spans the whole capsule, caps included, while Bullet wants the part
            // between the cap centres: height 2 and radius 0.5 leave 1. A height below twice the
            // radius leaves 0, which is a sphere.
            const float cylinder = std::max(0.0f, std::abs(p.height) * s[axis] - 2 * radius);
            if (axis == 0) r.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
            if (axis == 1) r.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
            if (axis == 2) r.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
            break;
        }
        case ColliderShape::Character: {
            const float radius = std::max(scaledRadius(p.radius, s, 1), 1e-3f);
            const float cylinder = std::max(0.0f, std::abs(p.height) * s.y - 2 * radius);
            r.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
            break;
        }
        case ColliderShape::Mesh:
            r.offset = btTransform::getIdentity();
            return buildMesh(r, p);
    }
    return true;
}

// Checks the mesh data and copies it into storage that Bullet can read, with the scale applied.
// Each check that fails returns before r.shape is set, so buildShape() reports failure with no
// shape.
bool PhysicsImpl::buildMesh(ColliderRec& r, const ShapeParams& p) {
    const MeshData* d = p.mesh;
    const auto& mc = static_cast<const MeshCollider&>(*r.collider);
    if (!d) {
        if (mc.mesh.empty())
            warnOnce(r, LogLevel::Warning, "has no mesh; it is left out");
        else if (!meshLoader)
            warnOnce(r, LogLevel::Error,
                     cat("names mesh '", mc.mesh.path, "' but no mesh loader is set; it is left out"));
        else
            warnOnce(r, LogLevel::Error,
                     cat("names mesh '", mc.mesh.path, "', which could not be loaded; it is left out"));
        return false;
    }
    if (d->indices.size() % 3 != 0)
        warnOnce(r, LogLevel::Warning,
                 cat("has a mesh of ", d->indices.size(), " indices, not a multiple of three; the last ",
                     d->indices.size() % 3, " are ignored"));
    const std::size_t triangles = d->indices.size() / 3;
    if (triangles == 0) {
        warnOnce(r, LogLevel::Warning, "has a mesh without triangles; it is left out");
        return false;
    }
    if (triangles > kMaxMeshTriangles) {
        warnOnce(r, LogLevel::Error,
                 cat("has a mesh of ", triangles, " triangles, more than ", kMaxMeshTriangles,
                     "; it is left out"));
        return false;
    }
    for (std::size_t i = 0; i < triangles * 3; ++i)
        if (d->indices[i] >= d->positions.size()) {
            warnOnce(r, LogLevel::Error,
                     cat("has a mesh whose index ", i, " (", d->indices[i], ") is beyond its ",
                         d->positions.size(), " vertices; it is left out"));
            return false;
        }
    for (std::size_t i = 0; i < d->positions.size(); ++i)
        if (!isFinite(d->positions[i])) {
            warnOnce(r, LogLevel::Error,
                     cat("has a mesh whose vertex ", i, " is not finite; it is left out"));
            return false;
        }
    // Bullet keeps raw pointers into these arrays and copies nothing, so they must be complete
    // before `part` takes their addresses and must live as long as the shape. MeshStorage sits on
    // the heap, so moving its owner into r.mesh leaves the addresses valid.
    auto m = std::make_unique<MeshStorage>();
    m->vertices.reserve(d->positions.size() * 3);
    for (const Vec3& v : d->positions) {
        const Vec3 w = v * p.scale;
        m->vertices.insert(m->vertices.end(), {w.x, w.y, w.z});
    }
    m->indices.assign(d->indices.begin(), d->indices.begin() + static_cast<std::ptrdiff_t>(triangles * 3));
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(triangles);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(d->positions.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(m->vertices.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    m->array = std::make_unique<btTriangleIndexVertexArray>();
    m->array->addIndexedMesh(part, PHY_INTEGER);
    r.shape = std::make_unique<btBvhTriangleMeshShape>(m->array.get(), true, true);
    r.mesh = std::move(m);
    return true;
}

// Joins a collider to its body or gives it an actor of its own. Boxes, spheres and capsules that
// are not triggers become children of the body; triggers, meshes, characters and colliders without
// a body go through buildOwnActor().
void PhysicsImpl::attach(ColliderRec& r) {
    Collider& c = *r.collider;
    if (auto* mc = dynamic_cast<MeshCollider*>(&c)) resolveMesh(*mc);
    RigidBody* rb = c.shape() == ColliderShape::Character ? nullptr : attachedBodyFor(c);
    BodyRec* b = rb ? rb->rec_ : nullptr;
    r.body = b;
    if (b) b->attached.push_back(&r);
    const ColliderShape s = c.shape();
    const bool primitive =
        s == ColliderShape::Box || s == ColliderShape::Sphere || s == ColliderShape::Capsule;
    if (b && primitive && !c.isTrigger) {
        // The index is the place in `children`, which detach() and rebuildBody() keep in step. No
        // shape is built yet; rebuildBody() does that later in the flush.
        r.child = static_cast<int>(b->children.size());
        b->children.push_back(&r);
        markDirty(*b);
        return;
    }
    if (b && s == ColliderShape::Mesh && !rb->isKinematic)
        warnOnce(
            r, LogLevel::Warning,
            "belongs to a dynamic RigidBody, but triangle meshes cannot be simulated; it follows its object "
            "as a static shape and adds no mass");
    buildOwnActor(r);
}

// Undoes attach() at any stage: a record still pending leaves the queue, and one that is a child
// leaves its body. The shapes are freed last, after markDirty() or destroyOwnActor() has taken
// whatever uses them out of the world.
void PhysicsImpl::detach(ColliderRec& r) {
    if (r.pending) {
        std::erase(pending_, &r);
        r.pending = false;
    }
    if (BodyRec* b = r.body) {
        std::erase(b->attached, &r);
        if (r.child >= 0) {
            std::erase(b->children, &r);
            for (std::size_t i = 0; i < b->children.size(); ++i) b->children[i]->child = static_cast<int>(i);
            markDirty(*b);
        }
        r.body = nullptr;
        r.child = -1;
    }
    destroyOwnActor(r);
    r.shape.reset();
    r.mesh.reset();
    r.broken = false;
}

void PhysicsImpl::buildOwnActor(ColliderRec& r) {
    Collider& c = *r.collider;
    const SceneObject& o = c.object();
    ShapeParams p = paramsOf(c);
    p.scale = o.transform().lossyScale();
    r.params = p;
    r.pose = o.transform().localToWorld();
    r.moving = false;
    if (!buildShape(r, p)) {
        r.broken = true;
        return;
    }
    r.object = std::make_unique<btCollisionObject>();
    Actor& a = r.actor;
    a.kind = p.type == ColliderShape::Character ? ActorKind::Controller
             : p.trigger                        ? ActorKind::Trigger
                                                : ActorKind::Static;
    a.attached = r.body != nullptr;
    a.kinematic = false;
    a.layer = o.layer();
    a.layerBits = 1u << o.layer();
    a.object = r.object.get();
    btCollisionObject& obj = *r.object;
    obj.setCollisionShape(r.shape.get());
    obj.setUserPointer(&a);
    obj.setFriction(0.6f);
    obj.setRestitution(0);
    if (a.kind == ActorKind::Trigger)
        obj.setCollisionFlags(obj.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (a.kind == ActorKind::Controller)
        obj.setCollisionFlags(obj.getCollisionFlags() | btCollisionObject::CF_CHARACTER_OBJECT);
    if (a.kind == ActorKind::Static)
        obj.setActivationState(ISLAND_SLEEPING);  // re-boxed only when moved
    else
        obj.forceActivationState(DISABLE_DEACTIVATION);  // stays in the narrow phase with sleeping bodies
    // Posed before it is added, since Bullet takes the first bounding box from the world
    // transform. It is not in the world yet, so pushOwnPose() stops before it needs a broadphase
    // handle.
    pushOwnPose(r);
    addToWorld(a);
    ++builtSinceOptimize_;
    if (a.kind == ActorKind::Static) {
        btVector3 min, max;
        obj.getCollisionShape()->getAabb(obj.getWorldTransform(), min, max);
        wakeAround(min, max);
    }
}

void PhysicsImpl::destroyOwnActor(ColliderRec& r) {
    if (!r.object) return;
    const bool wake =
        r.actor.inWorld && (r.actor.kind == ActorKind::Static || r.actor.kind == ActorKind::Controller);
    btVector3 min, max;
    // The box is read while the object still exists, and the waking waits until it is gone from
    // the world.
    if (wake) r.object->getCollisionShape()->getAabb(r.object->getWorldTransform(), min, max);
    removeFromWorld(r.actor);
    if (wake) wakeAround(min, max);  // bodies resting on it must fall
    r.object.reset();
    r.actor.object = nullptr;
}

void PhysicsImpl::pushOwnPose(ColliderRec& r) {
    const SceneObject& o = r.collider->object();
    const Mat4& m = o.transform().localToWorld();
    r.pose = m;
    if (!isFinite(m)) {
        warnOnce(r, LogLevel::Error, "has a non-finite transform; it stays where it was");
        return;
    }
    btTransform t;
    if (r.actor.kind == ActorKind::Controller) {
        // Always upright; only the centre offset turns with the object.
        const Vec3 centre = o.transform().position() + o.transform().rotation() * toVec(r.offset.getOrigin());
        // With a centre offset of (1, 0, 0) and the object turned 90° about Y, the capsule sits at
        // (0, 0, -1) from the object and is not itself turned.
        t = btTransform(btQuaternion::getIdentity(), toBt(centre));
    } else {
        t = objectPose(o) * r.offset;
    }
    btCollisionObject& obj = *r.object;
    obj.setWorldTransform(t);
    obj.setInterpolationWorldTransform(t);
    obj.getCollisionShape()->getAabb(t, r.boxMin, r.boxMax);
    if (!r.actor.inWorld) return;
    // Bullet's own re-box of a plain collision object, on the box just computed (a moving static
    // needs it again to wake what it passes): padded by the contact margin. A box too large for a
    // moving object goes to Bullet, which reports it and takes the object out of the simulation.
    const btVector3 pad(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    const btVector3 min = r.boxMin - pad, max = r.boxMax + pad;
    // The limit is on the squared diagonal: 1e12 means a box a million metres across.
    if (obj.isStaticObject() || (max - min).length2() < btScalar(1e12))
        broadphase->setAabb(obj.getBroadphaseHandle(), min, max, dispatcher.get());
    else
        dynamics->updateSingleAabb(&obj);
}

// Rebuilds child shapes where needed, finds the centre of mass, and gives the body a shape laid
// out around it. The body leaves the world first, as its shapes are freed and replaced on the way.
void PhysicsImpl::rebuildBody(BodyRec& b) {
    removeFromWorld(b.actor);
    const SceneObject& bo = b.component->object();
    const btTransform base = objectPose(bo);
    const btTransform inv = base.inverse();
    b.remoteChildren = false;
    // The body's group holds the layers of all its colliders: a body on layer 3 with a child on 5
    // gets bits 8 and 32, so 40.
    std::uint32_t bits = 1u << bo.layer();
    for (std::size_t i = 0; i < b.children.size();) {
        ColliderRec& c = *b.children[i];
        const SceneObject& co = c.collider->object();
        ShapeParams p = paramsOf(*c.collider);
        p.scale = co.transform().lossyScale();
        if (!c.shape || p != c.params) {
            c.params = p;
            if (!buildShape(c, p)) {
                c.broken = true;
                c.child = -1;
                // `i` stays put, as the next child has moved into this place; it gets its new
                // index further down.
                b.children.erase(b.children.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            c.broken = false;
        }
        c.pose = co.transform().localToWorld();
        // The collider's pose in the body's axes: body at (5, 0, 0), object at (5, 1, 0) and
        // offset (0, 0.5, 0), all unrotated, give (0, 1.5, 0).
        c.childPose = inv * objectPose(co) * c.offset;
        if (&co != &bo) b.remoteChildren = true;
        bits |= 1u << co.layer();
        c.child = static_cast<int>(i);
        ++i;
    }
    // Centre of mass: the volume-weighted centre of the shapes.
    Vec3 com(0);
    float total = 0;
    for (ColliderRec* c : b.children) {
        btVector3 mn, mx;
        c->shape->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 e = mx - mn;
        // The volume is that of the bounding box. A 1 m cube at x 0 and a 2 m cube at x 3 weigh 1
        // and 8, which puts the centre at 24 / 9 = 2.67. The lower bound keeps `total` above zero
        // for flat shapes.
        const float w = std::max(e.x() * e.y() * e.z(), 1e-9f);
        com += w * toVec(c->childPose.getOrigin());
        total += w;
    }
    if (total > 0) com /= total;

    btCollisionShape* shape = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    // q and -q are the same rotation, hence the abs around the quaternion's w. The tolerance lets
    // through about 0.16 degrees.
    const bool direct = b.children.size() == 1 &&
                        std::abs(std::abs(b.children[0]->childPose.getRotation().getW()) - 1) < 1e-6f;
    if (direct) {
        // One unrotated shape is used as it is: Bullet's continuous collision needs a convex shape.
        shape = b.children[0]->shape.get();
        com = toVec(b.children[0]->childPose.getOrigin());
    } else {
        compound =
            std::make_unique<btCompoundShape>(b.children.size() > 4, static_cast<int>(b.children.size()));
        for (ColliderRec* c : b.children) {
            btTransform t = c->childPose;
            // Bullet has the centre of mass at the body's origin, so children move by -com: with a
            // centre of 2.67 the cubes at 0 and 3 go to -2.67 and 0.33.
            t.setOrigin(t.getOrigin() - toBt(com));
            compound->addChildShape(t, c->shape.get());
        }
        shape = compound.get();
    }
    b.com = com;
    const btTransform t = base * btTransform(btQuaternion::getIdentity(), toBt(com));
    // Set before the body is made, because btRigidBody's constructor reads its first pose from the
    // motion state.
    b.motion.pose = t;
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(1, &b.motion, shape, btVector3(1, 1, 1));
        info.m_friction = 0.6f;
        info.m_restitution = 0;
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b.actor);
        b.body->setSleepingThresholds(0.1f, 0.1f);
        b.actor.object = b.body.get();
    } else {
        b.body->setCollisionShape(shape);
    }
    b.body->setWorldTransform(t);
    b.body->setInterpolationWorldTransform(t);
    b.compound = std::move(compound);  // the old compound goes only now that nothing points at it
    b.pose = bo.transform().localToWorld();
    b.actor.layer = bo.layer();
    b.actor.layerBits = bits;
    b.fields = BodyFields{};  // apply every field again
    b.dirty = false;
    applyFields(b);
}

// The group comes from all the layer bits, the mask from the actor's own layer only. Bodies go in
// through addRigidBody(), which also enters them in the simulation; other actors are just
// collision objects. An actor already in the world is left alone.
void PhysicsImpl::addToWorld(Actor& a) {
    if (a.inWorld || !a.object) return;
    const int group = static_cast<int>(a.layerBits);
    const int mask = static_cast<int>(row(a.layer));
    if (a.kind == ActorKind::Body)
        dynamics->addRigidBody(static_cast<btRigidBody*>(a.object), group, mask);
    else
        dynamics->addCollisionObject(a.object, group, mask);
    a.inWorld = true;
}

// Does nothing for an actor outside the world, so markDirty(), rebuildBody() and destroyOwnActor()
// call it without checking.
void PhysicsImpl::removeFromWorld(Actor& a) {
    if (!a.inWorld) return;
    if (a.kind == ActorKind::Body)
        dynamics->removeRigidBody(static_cast<btRigidBody*>(a.object));
    else
        dynamics->removeCollisionObject(a.object);
    a.inWorld = false;
}

}  // namespace pavouk::detail
