#pragma once
// Gives an enemy its patrol route at creation: the children of `patrolPoints` become the points of
// the first patrol state of the machine on this object. Without a group the patrol state keeps its
// own route.

#include <string_view>

#include "core/world.h"

namespace pavouk {

class SetPatrolPoints : public Component {
public:
    static constexpr std::string_view kTypeName = "SetPatrolPoints";
    static void describe(TypeBuilder<SetPatrolPoints>& t);

    /// The group whose children are the patrol points.
    ObjectRef patrolPoints;

    void awake() override;
};

}  // namespace pavouk
