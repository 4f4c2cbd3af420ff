#pragma once
// The component types of the small helpers for demonstration scenes.

namespace pavouk {

class TypeRegistry;

/// Registers StationLabel, TrainingDummy and ArmourPlates.
void registerUtilityTypes(TypeRegistry& types);

}  // namespace pavouk
