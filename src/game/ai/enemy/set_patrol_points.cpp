/*
 * Chooses a patrol route while the object is being created and hands it to the patrol state of the
 * machine beside it. The choice falls through in order: the group set on the component, the route
 * the state already has, the nearest tagged group of the scene, and last a square made on the
 * spot. Only that made route is remembered in ownRoute_, so it alone is destroyed with this
 * component.
 */
#include "ai/enemy/set_patrol_points.h"

#include <array>
#include <limits>

#include "ai/core/ai_behaviors.h"
#include "ai/states/patrol_state.h"
#include "nav/navigation_service.h"

namespace pavouk {

void SetPatrolPoints::describe(TypeBuilder<SetPatrolPoints>& t) {
    t.field("patrolPoints", &SetPatrolPoints::patrolPoints)
        .field("routeTag", &SetPatrolPoints::routeTag)
        .field("ownRouteRadius", &SetPatrolPoints::ownRouteRadius);
}

void SetPatrolPoints::awake() {
    const AIBehaviors* machine = getComponent<AIBehaviors>();
    PatrolState* patrol = machine ? machine->GetState<PatrolState>() : nullptr;
    if (!patrol) {
        world().log().warning("SetPatrolPoints on \"", object().name(),
                              "\": no AIBehaviors with a patrol state; the route is not set");
        return;
    }
    SceneObject* group = patrolPoints.get();
    // A patrol state with a route of its own keeps it; only one without any looks for a route.
    if (!group && (patrol->patrolPointsGroup || !patrol->patrolPoints.empty())) return;
    if (!group) group = nearestRoute();
    if (!group) group = makeOwnRoute();
    if (group) patrol->SetPatrolPoints(group);
}

void SetPatrolPoints::onDestroy() {
    if (SceneObject* route = ownRoute_.get()) world().destroy(*route);
}

// Compares groups by their closest child, not by the group object's own position. Squared
// distances are enough for ordering, and on a tie the group found first stays. Null when no tagged
// group has two points.
SceneObject* SetPatrolPoints::nearestRoute() const {
    if (routeTag.empty()) return nullptr;
    const Vec3 here = transform().position();
    SceneObject* best = nullptr;
    float bestD2 = std::numeric_limits<float>::infinity();
    for (SceneObject* group : world().findObjectsWithTag(routeTag)) {
        if (group->childCount() < 2) continue;  // a patrol needs two points
        for (const SceneObject* point : group->children()) {
            const Vec3 d = point->transform().position() - here;
            if (const float d2 = glm::dot(d, d); d2 < bestD2) {
                bestD2 = d2;
                best = group;
            }
        }
    }
    return best;
}

SceneObject* SetPatrolPoints::makeOwnRoute() {
    if (ownRouteRadius <= 0) return nullptr;
    const NavigationService* nav = world().service<NavigationService>();
    const Vec3 here = transform().position();
    SceneObject& route = world().createObject(object().name() + " patrol route");
    constexpr std::array<Vec2, 4> kCorners{Vec2(1, 1), Vec2(-1, 1), Vec2(-1, -1), Vec2(1, -1)};
    int made = 0;
    for (const Vec2& c : kCorners) {
        // With a radius of 7 and a spawn at (10, 0, 20) the first corner is (17, 0, 27) and the
        // second (3, 0, 27). Without a navigation service the corners are used unsnapped.
        Vec3 point = here + Vec3(c.x, 0, c.y) * ownRouteRadius;
        // Snapped onto the mesh; a corner with no mesh near it (a wall, a drop) is left out.
        if (nav && !nav->findNearestPoint(point, ownRouteRadius, point)) continue;
        SceneObject& p = world().createObject(cat("P", ++made), &route);
        p.transform().setPosition(point);
    }
    // One point is no patrol, so the half-made route is removed and the state is left without one.
    if (made < 2) {
        world().destroy(route);
        return nullptr;
    }
    ownRoute_ = &route;
    return &route;
}

}  // namespace pavouk
