#pragma once
// The player's component types, for scene files.

namespace pavouk {

class TypeRegistry;

/// Adds playercontroller, playerrotate, camerarotate, Ladder, GameOver, HPScript, ARScript,
/// AimHold, TouchUi, TouchLayout, PlayerOptions, HudLook and DangerCaptions.
void registerPlayerTypes(TypeRegistry& types);

}  // namespace pavouk
