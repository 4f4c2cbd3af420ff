#pragma once
// Leaving a level: to the main menu, into the same level again, or on to the next level's scene.
// Shared by the player's and the defeat panel's buttons.

#include <array>
#include <optional>
#include <string_view>

namespace pavouk {

class World;

/// Name of the main menu's scene.
inline constexpr const char* kMenuScene = "menu";
/// The six level scenes, in the order the levels go through them.
inline constexpr std::array<std::string_view, 6> kLevelScenes{"Hra",   "Hra 2", "Hra 3",
                                                              "Hra 4", "Hra 5", "Hra 6"};

/// The scene a stored level is played in: level mod 6 (a negative level counts as 0).
[[nodiscard]] std::string_view levelScene(int storedLevel);
/// The scene after `current` in the chain "Hra" -> "Hra 2" -> ... -> "Hra 6" -> "Hra"; nothing for a
/// scene outside the chain.
[[nodiscard]] std::optional<std::string_view> nextLevelScene(std::string_view current);

/// Loads the main menu at the end of this frame; false (logged) when it cannot be.
bool loadMenu(World& world);
/// Loads the current scene again by its build position, with fresh tables; false (logged) when it
/// cannot be.
bool reloadLevel(World& world);
/// Starts loading `scene` in the background (not waited on); false (logged) when it cannot be.
bool loadLevelInBackground(World& world, std::string_view scene);

}  // namespace pavouk
