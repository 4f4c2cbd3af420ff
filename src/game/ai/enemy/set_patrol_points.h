#pragma once
// Gives an enemy its patrol route at creation: the children of `patrolPoints` become the points of
// the first patrol state of the machine on this object.
//
// Spiders spawned by a level carry no group of their own (a template cannot point into a scene), so
// without one the spider takes the nearest route of the scene: the group tagged `routeTag` whose
// nearest point is closest to it. A scene without routes gets a small route of `ownRouteRadius`
// metres around the spawn place, on the navigation mesh, which goes with the spider.

#include <string>
#include <string_view>

#include "core/world.h"

namespace pavouk {

class SetPatrolPoints : public Component {
public:
    static constexpr std::string_view kTypeName = "SetPatrolPoints";
    static void describe(TypeBuilder<SetPatrolPoints>& t);

    /// The group whose children are the patrol points.
    ObjectRef patrolPoints;
    /// Tag of the scene's patrol route groups, searched when `patrolPoints` is not set.
    std::string routeTag = "PatrolRoute";
    /// Half-width of the square route made when the scene has none; 0 makes none.
    float ownRouteRadius = 7;

    void awake() override;
    void onDestroy() override;

private:
    SceneObject* nearestRoute() const;
    SceneObject* makeOwnRoute();
    ObjectRef ownRoute_;
};

}  // namespace pavouk
