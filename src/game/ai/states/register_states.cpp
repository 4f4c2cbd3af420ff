/*
 * Adds the concrete AI state classes to the type registry passed in, one call per class. It
 * creates no state objects and keeps nothing itself.
 */
#include "ai/register_ai.h"
#include "ai/states/animator_attack_state.h"
#include "ai/states/attack_state.h"
#include "ai/states/change_state.h"
#include "ai/states/change_tag_state.h"
#include "ai/states/dead_state.h"
#include "ai/states/defend_state.h"
#include "ai/states/flee_state.h"
#include "ai/states/get_help_state.h"
#include "ai/states/got_hit_state.h"
#include "ai/states/healing_state.h"
#include "ai/states/help_state.h"
#include "ai/states/idle_state.h"
#include "ai/states/off_mesh_link_state.h"
#include "ai/states/patrol_state.h"
#include "ai/states/seek_state.h"
#include "core/type_info.h"

namespace pavouk {

void registerAiStateTypes(TypeRegistry& types) {
    // A new state class needs its header included above and its own line here to be registered by
    // this function. The shared base class is not in the list, although states name it as their
    // base in `describe`.
    types.add<IdleState>();
    types.add<PatrolState>();
    types.add<SeekState>();
    types.add<AttackState>();
    types.add<AnimatorAttackState>();
    types.add<GotHitState>();
    types.add<DeadState>();
    types.add<HealingState>();
    types.add<HelpState>();
    types.add<GetHelpState>();
    types.add<DefendState>();
    types.add<ChangeState>();
    types.add<ChangeTagState>();
    types.add<FleeState>();
    types.add<OffMeshLinkState>();
}

}  // namespace pavouk
