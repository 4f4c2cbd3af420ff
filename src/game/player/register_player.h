#pragma once
// The player's component types, for scene files.

namespace pavouk {

class TypeRegistry;

/// Adds playercontroller, playerrotate, camerarotate, Ladder, GameOver, HPScript, ARScript,
/// AimHold and TouchUi.
void registerPlayerTypes(TypeRegistry& types);

}  // namespace pavouk
