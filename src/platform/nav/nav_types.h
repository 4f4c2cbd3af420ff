#pragma once
// The navigation module's component types, for scene files.

namespace pavouk {

class TypeRegistry;

/// Registers NavMeshAgent, NavMeshSource and NavMeshLink.
void registerNavTypes(TypeRegistry& types);

}  // namespace pavouk
