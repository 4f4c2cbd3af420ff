#pragma once
// Every component type of the game, for scene files.

namespace pavouk {

class TypeRegistry;

/// Registers the game's component types.
void registerGameTypes(TypeRegistry& types);

}  // namespace pavouk
