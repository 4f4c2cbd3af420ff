#pragma once
// Registers the enemy AI's component types.

namespace pavouk {

class TypeRegistry;

void registerAiTypes(TypeRegistry& types);
void registerAiCoreTypes(TypeRegistry& types);
void registerAiStateTypes(TypeRegistry& types);
void registerAiTriggerTypes(TypeRegistry& types);
void registerAiEnemyTypes(TypeRegistry& types);

}  // namespace pavouk
