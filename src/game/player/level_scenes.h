#pragma once
// Leaving a level: to the main menu or into the same level again. Shared by the player's and the
// defeat panel's buttons.

namespace pavouk {

class World;

/// Name of the main menu's scene.
inline constexpr const char* kMenuScene = "menu";

/// Loads the main menu at the end of this frame; false (logged) when it cannot be.
bool loadMenu(World& world);
/// Loads the current scene again by its build position, with fresh tables; false (logged) when it
/// cannot be.
bool reloadLevel(World& world);

}  // namespace pavouk
