// Wireframes of the physics world through Bullet's own shape drawing.

#include "physics/bullet_world.h"

namespace pavouk::detail {
namespace {

// Receives the lines Bullet emits while drawing one shape and appends them, converted, to the list
// `out` points at. `out` must be aimed at a list before each draw, because drawLine dereferences
// it unchecked. Bullet's own line colour is dropped, since each list carries a single colour.
class LineCollector final : public btIDebugDraw {
public:
    std::vector<std::pair<Vec3, Vec3>>* out = nullptr;
    void drawLine(const btVector3& from, const btVector3& to, const btVector3&) override {
        out->emplace_back(toVec(from), toVec(to));
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int) override {}
    int getDebugMode() const override { return DBG_DrawWireframe; }
};

}  // namespace

std::vector<DebugLineList> PhysicsImpl::debugLines() {
    flush();
    std::vector<DebugLineList> lists(4);
    lists[0].colour = Vec4(0.2f, 1, 0.2f, 1);     // solid
    lists[1].colour = Vec4(1, 0.9f, 0.1f, 1);     // trigger
    lists[2].colour = Vec4(0.5f, 0.5f, 0.5f, 1);  // sleeping body
    lists[3].colour = Vec4(0.1f, 0.9f, 1, 1);     // character mover
    LineCollector drawer;
    // The previous drawer is put back before returning; `drawer` is a local, so the world would
    // otherwise keep a dangling pointer.
    btIDebugDraw* before = dynamics->getDebugDrawer();
    dynamics->setDebugDrawer(&drawer);
    const btVector3 unused(1, 1, 1);
    for (auto& r : colliders_) {
        if (!r->object || !r->actor.inWorld) continue;
        const ActorKind k = r->actor.kind;
        // Triggers go to list 1, character controllers to list 3, and whatever else has its own
        // collision object to list 0.
        drawer.out = &lists[k == ActorKind::Trigger ? 1 : k == ActorKind::Controller ? 3 : 0].lines;
        dynamics->debugDrawObject(r->object->getWorldTransform(), r->object->getCollisionShape(), unused);
    }
    for (auto& b : bodies_) {
        if (!b->body || !b->actor.inWorld) continue;
        // Awake bodies share list 0 with the solid colliders; only sleeping ones go to list 2.
        drawer.out = &lists[b->body->isActive() ? 0 : 2].lines;
        dynamics->debugDrawObject(b->body->getWorldTransform(), b->body->getCollisionShape(), unused);
    }
    dynamics->setDebugDrawer(before);
    return lists;
}

}  // namespace pavouk::detail
