#pragma once
// The input of a navigation mesh build, in world space: triangles, each walkable ground of an area
// or an obstacle, and the off-mesh links between points. Filled from a scene's sources on the
// loading thread, or directly by tests and tools.

#include <cstdint>
#include <string>
#include <vector>

#include "core/math.h"
#include "mesh/mesh_data.h"

namespace pavouk {

/// How a piece of geometry takes part in the build.
struct NavSurface {
    bool walkable = true;  ///< false: an obstacle; nothing on or under it is walkable
    int area = 0;          ///< 0..kNavAreaCount-1, for walkable ground
};

/// A link between two points of the mesh that walking cannot join (a jump, a gap, a drop).
struct NavLinkDesc {
    Vec3 start{0};
    Vec3 end{0};
    bool bidirectional = true;
    float width = 0;  ///< across the link; 0 is a single point-to-point link
    int area = 0;
};

class NavGeometry {
public:
    /// A box of `size` centred on `center`, both in the axes of `toWorld`.
    void addBox(const Mat4& toWorld, const Vec3& center, const Vec3& size, NavSurface surface);
    /// Triangles of a mesh in the axes of `toWorld`. Indices out of range are skipped.
    void addMesh(const Mat4& toWorld, const MeshData& mesh, NavSurface surface);
    /// One triangle; cross(b - a, c - a) points up for ground.
    void addTriangle(const Vec3& a, const Vec3& b, const Vec3& c, NavSurface surface);
    void addLink(const NavLinkDesc& link) { links_.push_back(link); }

    /// Vertex positions, three floats each.
    [[nodiscard]] const std::vector<float>& vertices() const { return vertices_; }
    /// Triangle corners, three indices each.
    [[nodiscard]] const std::vector<int>& triangles() const { return triangles_; }
    /// One entry per triangle: the area of walkable ground, or -1 for an obstacle.
    [[nodiscard]] const std::vector<std::int8_t>& triangleAreas() const { return areas_; }
    [[nodiscard]] const std::vector<NavLinkDesc>& links() const { return links_; }
    [[nodiscard]] std::size_t triangleCount() const { return areas_.size(); }
    [[nodiscard]] bool empty() const { return areas_.empty(); }
    /// Bounds of every triangle (links do not widen them).
    [[nodiscard]] Bounds bounds() const;

private:
    int addVertex(const Vec3& p);

    std::vector<float> vertices_;
    std::vector<int> triangles_;
    std::vector<std::int8_t> areas_;
    std::vector<NavLinkDesc> links_;
};

}  // namespace pavouk
