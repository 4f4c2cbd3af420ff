#pragma once
// Seeded 2-D value noise: deterministic on every machine, used for terrain heightfields.

#include <cstdint>

#include "core/math.h"

namespace pavouk {

/// Smoothly interpolated lattice noise in [0, 1].
[[nodiscard]] float valueNoise(const Vec2& p, std::uint32_t seed);
/// Sum of `octaves` layers of value noise, each twice as fine and half as strong; in [0, 1].
[[nodiscard]] float fractalNoise(const Vec2& p, std::uint32_t seed, int octaves);

}  // namespace pavouk
