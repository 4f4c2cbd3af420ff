/*
 * Registers the AI types by calling the four group functions in turn.
 */
#include "ai/register_ai.h"

namespace pavouk {

void registerAiTypes(TypeRegistry& types) {
    registerAiCoreTypes(types);
    registerAiStateTypes(types);
    registerAiTriggerTypes(types);
    registerAiEnemyTypes(types);
}

}  // namespace pavouk
