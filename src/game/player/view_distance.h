#pragma once
// How far the player's camera sees at each graphics quality level.

namespace pavouk {

/// The far clipping distance for quality level `level` (0 → 45, 1 → 50, 2 → 55, 3 → 65, 4 → 70,
/// 5 → 80); any other level keeps `current`.
[[nodiscard]] float farClipForQuality(int level, float current);

}  // namespace pavouk
