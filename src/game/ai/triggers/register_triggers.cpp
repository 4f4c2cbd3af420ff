/*
 * Enters the concrete trigger types of this directory in the type registry, one call each, so that
 * they are known by type at run time.
 */
#include "ai/register_ai.h"
#include "ai/triggers/audio_trigger.h"
#include "ai/triggers/distance_triggers.h"
#include "ai/triggers/health_triggers.h"
#include "ai/triggers/input_triggers.h"
#include "ai/triggers/navigation_triggers.h"
#include "ai/triggers/sight_triggers.h"
#include "ai/triggers/speed_exceeded_trigger.h"
#include "ai/triggers/state_triggers.h"
#include "ai/triggers/timer_trigger.h"
#include "core/type_info.h"

namespace pavouk {

// DistanceTrigger and HealthTrigger have pure virtual methods and cannot be created, so they are
// left out; their subclasses name them as base in describe. A new concrete trigger needs its own
// line here as well as its header above.
void registerAiTriggerTypes(TypeRegistry& types) {
    types.add<WithinDistanceTrigger>();
    types.add<BeyondDistanceTrigger>();
    types.add<LineOfSightTrigger>();
    types.add<NoPlayerInSightTrigger>();
    types.add<IsObstructedFromPlayers>();
    types.add<InPlayerViewTrigger>();
    types.add<LowHealthTrigger>();
    types.add<HighHealthTrigger>();
    types.add<IsAliveTrigger>();
    types.add<TimerTrigger>();
    types.add<CurrentStateTrigger>();
    types.add<ItemCountTrigger>();
    types.add<GroupTrigger>();
    types.add<GoToRandomStateTrigger>();
    types.add<KeyDownTrigger>();
    types.add<KeyUpTrigger>();
    types.add<IsOnOffMeshLinkTrigger>();
    types.add<IsOnJammedTrigger>();
    types.add<SpeedExceededTrigger>();
    types.add<AudioTrigger>();
    types.add<InSameLayerTrigger>();
    types.add<TriggerSkeleton>();
}

}  // namespace pavouk
