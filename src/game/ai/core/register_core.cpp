/*
 * Adds the state machine and two animation types to the given type registry.
 */
#include "ai/core/ai_animation_state.h"
#include "ai/core/ai_behaviors.h"
#include "ai/register_ai.h"

namespace pavouk {

void registerAiCoreTypes(TypeRegistry& types) {
    types.add<AIBehaviors>();
    types.add<AIAnimationState>();
    types.add<AIAnimationStates>();
}

}  // namespace pavouk
