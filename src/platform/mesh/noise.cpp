/*
 * Hashes integer lattice corners into values, blends the four around a point, and layers that at
 * rising frequencies. No state is kept, so the result depends on the arguments alone.
 */
#include "mesh/noise.h"

#include <algorithm>
#include <cmath>

namespace pavouk {

namespace {
float lattice(int x, int y, std::uint32_t seed) {
    // Integer hash (a few rounds of multiply-xorshift): identical on every platform.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^
                      static_cast<std::uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    // Keeps 24 bits, which a float holds exactly, so the largest value maps to 1.
    return static_cast<float>(h & 0xFFFFFF) / 16777215.0f;
}
float fade(float t) {
    return t * t * (3 - 2 * t);
}
}  // namespace

float valueNoise(const Vec2& p, std::uint32_t seed) {
    // Floor, not truncation: -0.3 lies in cell -1 at fraction 0.7.
    const float fx = std::floor(p.x), fy = std::floor(p.y);
    const int x = static_cast<int>(fx), y = static_cast<int>(fy);
    const float tx = fade(p.x - fx), ty = fade(p.y - fy);
    const float a = lattice(x, y, seed), b = lattice(x + 1, y, seed);
    const float c = lattice(x, y + 1, seed), d = lattice(x + 1, y + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float fractalNoise(const Vec2& p, std::uint32_t seed, int octaves) {
    octaves = std::clamp(octaves, 1, 12);
    float sum = 0, weight = 1, total = 0, scale = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += valueNoise(p * scale, seed + static_cast<std::uint32_t>(i) * 101u) * weight;
        total += weight;
        weight *= 0.5f;
        scale *= 2;
    }
    // Dividing by the summed weights, 1.75 for three octaves, keeps the result within [0, 1].
    return sum / total;
}

}  // namespace pavouk
