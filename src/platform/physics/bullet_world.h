#pragma once
// Internal to the physics module; never include it from outside src/platform/physics/. The Bullet
// world and the records that tie colliders, bodies and movers to Bullet objects.
//
// Every Bullet collision object's user pointer is an Actor: a rigid body (compound of its colliders,
// or the single collider's shape directly so that continuous collision works), or a collider with an
// object of its own (static, trigger, mesh under a body, character mover). Broadphase group/mask
// carry layer bits and the collision-matrix row, so Bullet's own filters (continuous collision)
// honour the matrix; the pair filter adds the kind rules (which pairs collide or see triggers).

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/world.h"
#include "physics/character_controller.h"
#include "physics/collider.h"
#include "physics/colliders.h"
#include "physics/contact.h"
#include "physics/mesh_collider.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"

namespace pavouk::detail {

inline btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 toVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat toQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform toBt(const Quat& r, const Vec3& p) {
    return btTransform(toBt(r), toBt(p));
}
inline bool isFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool isFinite(const Mat4& m);

enum class ActorKind : std::uint8_t { Static, Body, Trigger, Controller };

struct ColliderRec;
struct BodyRec;

/// What a Bullet collision object stands for.
struct Actor {
    ActorKind kind = ActorKind::Static;
    bool kinematic = false;  ///< Body: follows its transform
    bool attached = false;   ///< own object of a collider that belongs to a rigid body
    bool inWorld = false;
    int layer = 0;                    ///< layer the collision matrix uses
    std::uint32_t layerBits = 0;      ///< layers of its colliders (queries)
    ComponentId owner = 0;            ///< the body's or the collider's id: identity of contact pairs
    ColliderRec* collider = nullptr;  ///< actors with one collider
    BodyRec* body = nullptr;          ///< Body actors
    btCollisionObject* object = nullptr;
};

inline const Actor* actorOf(const btCollisionObject* o) {
    return o ? static_cast<const Actor*>(o->getUserPointer()) : nullptr;
}

/// The fields a collider's Bullet shape was built from; a change means a rebuild.
struct ShapeParams {
    ColliderShape type = ColliderShape::Box;
    Vec3 center{0};
    Vec3 size{0};
    float radius = 0;
    float height = 0;
    int direction = 1;
    const MeshData* mesh = nullptr;
    bool trigger = false;
    Vec3 scale{1};
    friend bool operator==(const ShapeParams&, const ShapeParams&) = default;
};

/// Triangle data a Bullet mesh shape points into.
struct MeshStorage {
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

/// One registered collider.
struct ColliderRec {
    Collider* collider = nullptr;
    ComponentId id = 0;
    std::size_t slot = 0;
    BodyRec* body = nullptr;  ///< attached rigid body
    int child = -1;           ///< index among the body's shapes, or -1 with an object of its own
    Actor actor;              ///< own object's actor
    // Declared so that what points into another goes first: object → shape → mesh triangles.
    std::unique_ptr<MeshStorage> mesh;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    ShapeParams params;
    btTransform offset = btTransform::getIdentity();     ///< shape pose in its object's (unscaled) frame
    Mat4 pose{0};                                        ///< object matrix the Bullet pose was taken from
    btTransform childPose = btTransform::getIdentity();  ///< pose in the body's frame (children)
    bool pending = false;
    bool broken = false;     ///< its data cannot be built
    bool warned = false;     ///< a data problem has been logged
    bool moving = false;     ///< static moved lately: Bullet sees it as kinematic (wakes what it touches)
    unsigned stamp = 0;      ///< query de-duplication
    unsigned movedStep = 0;  ///< step of its last move (moving statics)
    // The shape's box (without Bullet's contact margin) at the pose pushOwnPose gave its object last.
    btVector3 boxMin{0, 0, 0}, boxMax{0, 0, 0};
};

/// Hands a kinematic body's target pose to Bullet, which derives its velocity from the change.
struct BodyMotion : btMotionState {
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = pose; }
    void setWorldTransform(const btTransform&) override {}
};

/// A body's fields as last applied to Bullet.
struct BodyFields {
    float mass = 0;
    float drag = -1;
    float angularDrag = -1;
    bool kinematic = false;
    bool gravity = true;
    friend bool operator==(const BodyFields&, const BodyFields&) = default;
};

/// One registered rigid body.
struct BodyRec {
    RigidBody* component = nullptr;
    ComponentId id = 0;
    std::size_t slot = 0;
    Actor actor;
    BodyMotion motion;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRec*> children;  ///< its shapes, in child order
    std::vector<ColliderRec*> attached;  ///< every collider that belongs to it
    Vec3 com{0};                         ///< centre of mass in the object's unscaled frame
    Mat4 pose{0};                        ///< object matrix last written back or pushed
    BodyFields fields;
    Vec3 force{0};  ///< Force/Acceleration accumulated for the next step
    Vec3 torque{0};
    Vec3 angularAccel{0};  ///< Acceleration-mode torque, applied without the inertia
    Vec3 preVelocity{0};
    Vec3 preAngular{0};
    bool dirty = true;            ///< shape to rebuild
    bool remoteChildren = false;  ///< some shapes sit on child objects
    bool warnedMass = false;
    bool warnedPose = false;
};

/// One trigger overlap, by the ids of the trigger and the other collider.
struct TriggerPair {
    ComponentId trigger;
    ComponentId other;
    Collider* triggerCollider;
    Collider* otherCollider;
    friend bool operator<(const TriggerPair& a, const TriggerPair& b) {
        return a.trigger != b.trigger ? a.trigger < b.trigger : a.other < b.other;
    }
    [[nodiscard]] bool sameAs(const TriggerPair& o) const { return trigger == o.trigger && other == o.other; }
};

/// One ongoing contact, by the owner ids of the two actors (smaller first).
struct ContactPair {
    ComponentId a;
    ComponentId b;
    friend bool operator<(const ContactPair& x, const ContactPair& y) {
        return x.a != y.a ? x.a < y.a : x.b < y.b;
    }
    friend bool operator==(const ContactPair&, const ContactPair&) = default;
};

enum class EventKind : std::uint8_t { Exit, Enter, Stay, Contact };

/// A hook to deliver after the step. Contacts keep the receiver's view of side `a` in `contact`.
struct PhysicsEvent {
    EventKind kind;
    bool oneSided;  ///< only `a` hears it (the exit a leaving collider causes)
    Collider* a;
    Collider* b;
    Contact contact;
};

class PhysicsImpl {
public:
    explicit PhysicsImpl(World& world);
    ~PhysicsImpl();
    PhysicsImpl(const PhysicsImpl&) = delete;
    PhysicsImpl& operator=(const PhysicsImpl&) = delete;

    // ---- registration (components) ----
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);

    // ---- the step ----
    void step(float dt);
    /// Builds what was registered or changed since; cheap when nothing is pending.
    void flush() {
        if (dirty_) flushPending();
    }
    void syncAll();
    void applyFields(BodyRec& b);
    void setLayerCollision(int a, int b, bool collide);
    void setGravity(const btVector3& g);

    // ---- queries ----
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                 RaycastHit* hit, QueryTriggers triggers);
    void overlapSphere(const Vec3& centre, float radius, LayerMask mask, std::vector<Collider*>& out,
                       QueryTriggers triggers);
    CollisionFlags move(CharacterController& cc, const Vec3& motion);
    std::vector<DebugLineList> debugLines();

    // ---- helpers shared by the module ----
    [[nodiscard]] Collider* colliderOf(const Actor& a, int index) const;
    /// The body a registered collider has joined, or nullptr.
    [[nodiscard]] static RigidBody* bodyOf(const Collider& c);
    [[nodiscard]] static ColliderRec* recOf(const Collider& c) { return c.rec_; }
    /// The nearest registered body on the collider's object or a parent.
    [[nodiscard]] static RigidBody* attachedBodyFor(const Collider& c);
    void wakeAround(const btVector3& min, const btVector3& max);
    [[nodiscard]] std::uint32_t row(int layer) const { return rows_[static_cast<std::size_t>(layer & 31)]; }

    World& world;
    Log& log;
    btVector3 gravity{0, -9.81f, 0};
    PhysicsWorld::MeshLoader meshLoader;

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btOverlapFilterCallback> pairFilter;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;

private:
    // bullet_build.cpp
    void flushPending();
    void attach(ColliderRec& r);
    void detach(ColliderRec& r);
    bool buildShape(ColliderRec& r, const ShapeParams& p);
    void buildOwnActor(ColliderRec& r);
    void destroyOwnActor(ColliderRec& r);
    void rebuildBody(BodyRec& b);
    void addToWorld(Actor& a);
    void removeFromWorld(Actor& a);
    bool buildMesh(ColliderRec& r, const ShapeParams& p);
    void resolveMesh(MeshCollider& mc);
    void warnOnce(ColliderRec& r, LogLevel level, std::string_view problem);
    void markPending(ColliderRec& r);
    void markDirty(BodyRec& b);
    [[nodiscard]] ShapeParams paramsOf(const Collider& c) const;
    [[nodiscard]] btTransform objectPose(const SceneObject& o) const;
    void pushOwnPose(ColliderRec& r);
    // bullet_world.cpp
    void syncCollider(ColliderRec& r);
    void syncOwnPose(ColliderRec& r, bool moved);
    void moveStatic(ColliderRec& r);
    void settleStatic(ColliderRec& r);
    [[nodiscard]] static bool sameShape(const Collider& c, const ShapeParams& p);
    void syncBody(BodyRec& b);
    void applyForces(float dt);
    void writeBack();
    void refilter(Actor& a);
    // bullet_events.cpp
    void scanEvents();
    void deliverEvents();
    void deliver(const PhysicsEvent& e);
    void makeContact(const btPersistentManifold& m, PhysicsEvent& e) const;
    [[nodiscard]] Vec3 pointVelocity(const Actor& a, const Vec3& point) const;
    void dropPairs(const ColliderRec& r);
    void dropContacts(ComponentId owner);

    std::array<std::uint32_t, 32> rows_;
    std::vector<std::unique_ptr<ColliderRec>> colliders_;
    std::vector<std::unique_ptr<BodyRec>> bodies_;
    std::vector<ColliderRec*> pending_;
    std::vector<ColliderRec*> batch_;
    std::vector<BodyRec*> dirtyBodies_;
    bool dirty_ = false;
    bool refilterAll_ = false;
    std::size_t builtSinceOptimize_ = 0;
    unsigned steps_ = 0;

    std::vector<TriggerPair> pairs_;
    std::vector<TriggerPair> pairScratch_;
    std::vector<ContactPair> contacts_;
    struct ContactCandidate {
        ContactPair key;
        bool touching;
        const btPersistentManifold* manifold;
        int order;  ///< Bullet's manifold order, which the sort keeps within a pair
    };
    std::vector<ContactCandidate> candidates_;
    std::vector<ContactPair> contactScratch_;
    std::vector<PhysicsEvent> events_;
    std::vector<PhysicsEvent> lateEvents_;  // exits raised while delivering
    bool delivering_ = false;
    unsigned stamp_ = 0;

    friend struct QueryAccess;
};

}  // namespace pavouk::detail
