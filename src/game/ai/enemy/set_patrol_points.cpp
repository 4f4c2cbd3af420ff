#include "ai/enemy/set_patrol_points.h"

#include "ai/core/ai_behaviors.h"
#include "ai/states/patrol_state.h"

namespace pavouk {

void SetPatrolPoints::describe(TypeBuilder<SetPatrolPoints>& t) {
    t.field("patrolPoints", &SetPatrolPoints::patrolPoints);
}

void SetPatrolPoints::awake() {
    // Spawned spiders carry this without a route; they keep whatever their patrol state has.
    if (!patrolPoints) return;
    const AIBehaviors* machine = getComponent<AIBehaviors>();
    PatrolState* patrol = machine ? machine->GetState<PatrolState>() : nullptr;
    if (!patrol) {
        world().log().warning("SetPatrolPoints on \"", object().name(),
                              "\": no AIBehaviors with a patrol state; the route is not set");
        return;
    }
    patrol->SetPatrolPoints(patrolPoints.get());
}

}  // namespace pavouk
