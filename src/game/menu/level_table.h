#pragma once
// The twelve level buttons of the main menu: the stored level index each writes and the level scene
// it loads. Levels 7 to 12 reuse the six scenes; the stored index selects other wave and difficulty
// rows.

#include <array>
#include <string_view>

namespace pavouk {

/// Name of the main menu's scene.
inline constexpr std::string_view kMenuSceneName = "menu";

/// One level button.
struct LevelButton {
    std::string_view operation;  ///< the menu operation a button is bound to, "a1" .. "a12"
    int level;                   ///< stored under "level": 0 .. 11
    std::string_view scene;      ///< the level scene loaded
};

/// The buttons in order: a1 .. a12.
inline constexpr std::array<LevelButton, 12> kLevelButtons{{
    {"a1", 0, "Hra"},
    {"a2", 1, "Hra 2"},
    {"a3", 2, "Hra 3"},
    {"a4", 3, "Hra 4"},
    {"a5", 4, "Hra 5"},
    {"a6", 5, "Hra 6"},
    {"a7", 6, "Hra"},
    {"a8", 7, "Hra 2"},
    {"a9", 8, "Hra 3"},
    {"a10", 9, "Hra 4"},
    {"a11", 10, "Hra 5"},
    {"a12", 11, "Hra 6"},
}};

}  // namespace pavouk
