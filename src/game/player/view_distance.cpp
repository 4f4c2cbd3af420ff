/*
 * Looks up the far clip by quality level; the bounds check follows the table's size, so both grow
 * together.
 */
#include "player/view_distance.h"

#include <array>
#include <cstddef>

namespace pavouk {

namespace {
constexpr std::array<float, 6> kFarClipByQuality{45, 50, 55, 65, 70, 80};
}  // namespace

float farClipForQuality(int level, float current) {
    if (level < 0 || level >= static_cast<int>(kFarClipByQuality.size())) return current;
    return kFarClipByQuality[static_cast<std::size_t>(level)];
}

}  // namespace pavouk
