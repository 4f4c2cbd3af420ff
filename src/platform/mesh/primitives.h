#pragma once
// Generators of the primitive shapes that mesh recipes build from. Every shape is centred on its
// own origin (the plane and the terrain lie in y = 0), has outward normals, uvs and white colors.

#include <cstdint>
#include <vector>

#include "mesh/mesh_data.h"

namespace pavouk {

/// A closed box of `size` (12 triangles, 24 vertices, flat faces).
[[nodiscard]] MeshData makeBox(const Vec3& size);
/// A UV sphere; `segments` around the y axis (>= 3), `rings` from pole to pole (>= 2).
[[nodiscard]] MeshData makeSphere(float radius, int segments, int rings);
/// A cylinder along y, from -height/2 to +height/2, with different bottom and top radii (0 makes a
/// cone's tip); capped ends unless `caps` is false.
[[nodiscard]] MeshData makeCylinder(float bottomRadius, float topRadius, float height, int segments,
                                    bool caps = true);
/// A cone along y with its tip at +height/2.
[[nodiscard]] MeshData makeCone(float radius, float height, int segments);
/// A capsule along y; `height` is the whole length including both round ends (at least 2 × radius).
[[nodiscard]] MeshData makeCapsule(float radius, float height, int segments, int rings);
/// A plane in y = 0 facing +y, `size` along x and z, split into `subdivisions` cells per side.
[[nodiscard]] MeshData makePlane(const Vec2& size, int subdivisions);
/// A triangular prism: a gable roof of `size`, ridge along z at the top, base at y = -size.y/2.
[[nodiscard]] MeshData makeWedge(const Vec3& size);

/// A box whose top face is narrowed to `top` (parts of the bottom's x and z) and shifted by `offset`
/// (x, z): car cabins, roofs, tapered trunks, rocks.
[[nodiscard]] MeshData makeTaper(const Vec3& size, const Vec2& top, const Vec2& offset);

/// A heightfield of seeded fractal noise.
struct TerrainParams {
    Vec2 size{100, 100};       ///< along x and z
    int resolution = 64;       ///< cells per side
    float height = 8;          ///< height of the noise at its highest
    std::uint32_t seed = 1;    ///< same seed, same hills
    float frequency = 0.03f;   ///< noise features per unit
    int octaves = 4;           ///< layers of finer noise
    float flatRadius = 0;      ///< inside this distance from the centre the ground stays at y = 0
    float edgeRise = 0;        ///< extra height toward the edges (a bowl that closes the horizon)
    std::vector<Vec4> colors;  ///< color stops from the lowest ground to the highest; empty: white
    Vec4 slopeColor{0};        ///< blended in on steep slopes when its alpha is above 0
};
/// The heightfield's triangles with smooth normals and colors by height and slope.
[[nodiscard]] MeshData makeTerrain(const TerrainParams& params);
/// The terrain's height at (x, z) in its own axes, as makeTerrain samples it at its grid points.
[[nodiscard]] float terrainHeight(const TerrainParams& params, float x, float z);

}  // namespace pavouk
