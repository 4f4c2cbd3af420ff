#pragma once
// Geometric checks shared by the mesh tests: closedness, orientation and enclosed volume.

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "mesh/mesh_data.h"

namespace pavouk::testing {

/// Signed volume enclosed by the triangles; positive when they face outward.
inline float signedVolume(const MeshData& m) {
    double v = 0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3& a = m.positions[m.indices[i]];
        const Vec3& b = m.positions[m.indices[i + 1]];
        const Vec3& c = m.positions[m.indices[i + 2]];
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return static_cast<float>(v);
}

/// Every edge (with vertices welded by position) is used once in each direction: the surface is
/// closed and consistently wound. Returns a description of the first bad edge, or "".
inline std::string closedSurfaceFault(const MeshData& m) {
    using Key = std::tuple<long, long, long>;
    const auto key = [](const Vec3& p) {
        return Key{std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
    };
    std::map<std::pair<Key, Key>, int> edges;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
        for (int e = 0; e < 3; ++e) {
            const Key a = key(m.positions[m.indices[i + e]]);
            const Key b = key(m.positions[m.indices[i + (e + 1) % 3]]);
            if (a != b) ++edges[{a, b}];
        }
    for (const auto& [edge, n] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        if (n != 1 || back == edges.end() || back->second != 1) {
            const auto [x, y, z] = edge.first;
            return "an edge is open or wound twice the same way, at (" + std::to_string(x * 1e-4) + ", " +
                   std::to_string(y * 1e-4) + ", " + std::to_string(z * 1e-4) + ")";
        }
    }
    return "";
}

}  // namespace pavouk::testing
