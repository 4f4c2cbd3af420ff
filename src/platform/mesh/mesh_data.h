#pragma once
// Triangle geometry on the CPU: what a mesh recipe, a glTF file or a generator produces, and what
// rendering, static colliders and the navigation mesh build consume.

#include <cstdint>
#include <string>
#include <vector>

#include "core/math.h"

namespace pavouk {

/// One indexed triangle list in the mesh's own axes. Indices come in threes.
struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  ///< empty or one per position
    std::vector<Vec2> uvs;      ///< empty or one per position
    std::vector<Vec4> colors;   ///< empty or one per position (vertex tint)
    std::vector<std::uint32_t> indices;

    [[nodiscard]] std::size_t triangleCount() const { return indices.size() / 3; }
    [[nodiscard]] bool empty() const { return indices.empty(); }
};

/// Axis-aligned bounds.
struct Bounds {
    Vec3 min{0};
    Vec3 max{0};
    [[nodiscard]] Vec3 center() const { return (min + max) * 0.5f; }
    [[nodiscard]] Vec3 size() const { return max - min; }
};

}  // namespace pavouk
