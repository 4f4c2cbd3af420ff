#pragma once
// Triangle geometry on the CPU: what a mesh recipe, a glTF file or a generator produces, and what
// rendering, static colliders and the navigation mesh build consume.
//
// Winding: for each triangle (a, b, c), cross(b - a, c - a) points out of the surface (toward the
// side that is seen). Renderers cull the other side.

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
    /// Half the size.
    [[nodiscard]] Vec3 extents() const { return (max - min) * 0.5f; }
    [[nodiscard]] bool contains(const Vec3& p) const {
        return glm::all(glm::greaterThanEqual(p, min)) && glm::all(glm::lessThanEqual(p, max));
    }
    /// Grows the bounds to hold `p`.
    void encapsulate(const Vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void encapsulate(const Bounds& b) {
        min = glm::min(min, b.min);
        max = glm::max(max, b.max);
    }
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace pavouk
