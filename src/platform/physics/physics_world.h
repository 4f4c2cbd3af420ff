#pragma once
// The physics service of a world, on Bullet. Add it before loading scenes:
//     world.addService(std::make_unique<PhysicsWorld>(world));
// Components find it themselves (colliders, rigid bodies and character movers register in onEnable).
//
// Each fixed step: colliders added since the last step are built, transforms moved by game code are
// pushed to Bullet, accumulated forces are applied, Bullet steps once, dynamic bodies write their
// poses back to their transforms, and the trigger and contact hooks found in the step are delivered
// (exits, then enters, then stays, then contact begins) to the components of both objects — and of
// the rigid body's object when a collider is a child of one. Queries between steps see the
// transforms of the last step (call syncTransforms() to push later moves first).
//
// A collider that stops being simulated (disabled, its object deactivated or destroyed) inside a
// trigger sends onTriggerExit at once to the colliders it overlapped; its own side gets nothing.

#include <functional>
#include <memory>
#include <vector>

#include "core/layers.h"
#include "core/refs.h"
#include "core/service.h"
#include "mesh/mesh_data.h"
#include "physics/debug_lines.h"
#include "physics/raycast_hit.h"

namespace pavouk {

class World;
class Collider;

namespace detail {
class PhysicsImpl;
}

class PhysicsWorld : public Service {
public:
    /// Finds the geometry of a mesh collider's content path; nullptr when it cannot be loaded.
    using MeshLoader = std::function<std::shared_ptr<const MeshData>(const AssetRef& mesh)>;

    /// An empty physics world for `world`, with gravity (0, −9.81, 0) and every layer pair colliding.
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// One step of `dt` game seconds, then the hooks it found (see above).
    void fixedStep(World& world, float dt) override;

    // ---- settings ----
    [[nodiscard]] Vec3 gravity() const;
    /// Applies to every body that uses gravity, sleeping ones included (they wake up).
    void setGravity(const Vec3& gravity);
    /// Whether colliders on these two layers collide (and see each other in triggers). All pairs do
    /// at first. Symmetric.
    void setLayerCollision(int layerA, int layerB, bool collide);
    /// False for layers outside 0..31.
    [[nodiscard]] bool layersCollide(int layerA, int layerB) const;
    /// The function that turns a MeshCollider's `mesh` path into geometry.
    void setMeshLoader(MeshLoader loader);

    // ---- queries; an empty mask hits nothing ----
    /// The closest collider on a layer of `mask` along the ray, up to `maxDistance` (infinity allowed).
    /// A ray starts outside what it can hit: a collider containing the origin is not reported, nor
    /// the back faces of a mesh. Returns false for a zero or non-finite direction.
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                 RaycastHit& hit, QueryTriggers triggers = QueryTriggers::Ignore);
    /// Whether raycast() would hit anything.
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                 QueryTriggers triggers = QueryTriggers::Ignore);
    /// raycast() from `from` to `to`.
    bool linecast(const Vec3& from, const Vec3& to, LayerMask mask, RaycastHit& hit,
                  QueryTriggers triggers = QueryTriggers::Ignore);
    /// Whether linecast() would hit anything.
    bool linecast(const Vec3& from, const Vec3& to, LayerMask mask,
                  QueryTriggers triggers = QueryTriggers::Ignore);
    /// Every collider on a layer of `mask` that overlaps the sphere (touching counts, a gap does
    /// not), each once, in the physics world's own order.
    [[nodiscard]] std::vector<Collider*> overlapSphere(const Vec3& centre, float radius, LayerMask mask,
                                                       QueryTriggers triggers = QueryTriggers::Ignore);
    /// As above into `out` (cleared first), without allocating once `out` has grown.
    void overlapSphere(const Vec3& centre, float radius, LayerMask mask, std::vector<Collider*>& out,
                       QueryTriggers triggers = QueryTriggers::Ignore);

    /// Pushes transforms moved since the last step to the physics world now.
    void syncTransforms();

    /// Wireframes: solid colliders green, triggers yellow, sleeping bodies grey, movers cyan.
    [[nodiscard]] std::vector<DebugLineList> debugLines();

private:
    friend class Collider;
    friend class RigidBody;
    friend class CharacterController;
    [[nodiscard]] detail::PhysicsImpl& impl() { return *impl_; }
    std::unique_ptr<detail::PhysicsImpl> impl_;
};

}  // namespace pavouk
