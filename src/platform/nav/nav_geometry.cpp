/*
 * Gathers world-space triangles in flat arrays, ready to hand to a mesh build. Boxes, meshes and
 * single triangles all end up as vertices, index triples and one area code per triangle. The index
 * and area arrays must grow together, because entry i of the areas describes indices 3i to 3i + 2.
 * Winding carries meaning too: it tells which way a face points, so transforms that mirror are
 * compensated before the indices are stored.
 */
#include "nav/nav_geometry.h"

#include <algorithm>
#include <limits>

#include "nav/nav_settings.h"

namespace pavouk {

namespace {
// Obstacles become -1 whatever their area says. Walkable areas are clamped into range, so a bad
// area number can neither turn into the obstacle code nor overflow the narrow type.
std::int8_t areaCode(NavSurface s) {
    if (!s.walkable) return -1;
    return static_cast<std::int8_t>(std::clamp(s.area, 0, kNavAreaCount - 1));
}
}  // namespace

// Returns the index of the new vertex, taken before the insertion: with 12 floats stored, the next
// vertex is number 4.
int NavGeometry::addVertex(const Vec3& p) {
    const int index = static_cast<int>(vertices_.size() / 3);
    vertices_.insert(vertices_.end(), {p.x, p.y, p.z});
    return index;
}

// The corners get vertices of their own, not shared with earlier triangles, and the caller's
// winding is kept as given.
void NavGeometry::addTriangle(const Vec3& a, const Vec3& b, const Vec3& c, NavSurface surface) {
    const int ia = addVertex(a), ib = addVertex(b), ic = addVertex(c);
    triangles_.insert(triangles_.end(), {ia, ib, ic});
    areas_.push_back(areaCode(surface));
}

void NavGeometry::addBox(const Mat4& toWorld, const Vec3& center, const Vec3& size, NavSurface surface) {
    const Vec3 h = glm::abs(size) * 0.5f;  // a negative size in scene data would turn the box inside out
    // Corner numbers in kFaces are relative to this, as the arrays may already hold other
    // geometry.
    const int base = static_cast<int>(vertices_.size() / 3);
    for (int i = 0; i < 8; ++i) {
        // Corner 5 is binary 101, so it lies at +x, -y, +z from the centre.
        const Vec3 local = center + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        addVertex(Vec3(toWorld * Vec4(local, 1)));
    }
    // Corner i has x from bit 0, y from bit 1, z from bit 2; each face wound to face outwards.
    static constexpr int kFaces[6][4] = {
        {2, 6, 7, 3},  // +y
        {0, 1, 5, 4},  // -y
        {1, 3, 7, 5},  // +x
        {0, 4, 6, 2},  // -x
        {4, 5, 7, 6},  // +z
        {0, 2, 3, 1},  // -z
    };
    const std::int8_t area = areaCode(surface);
    // A mirroring matrix turns every face inside out; swap the winding back.
    const bool mirrored = glm::determinant(Mat4(toWorld)) < 0;
    // Each face is split along the diagonal from its first to its third corner, giving 12
    // triangles a box.
    for (const auto& f : kFaces) {
        const int q[4] = {base + f[0], base + f[1], base + f[2], base + f[3]};
        if (mirrored)
            triangles_.insert(triangles_.end(), {q[0], q[2], q[1], q[0], q[3], q[2]});
        else
            triangles_.insert(triangles_.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
        // Once for each of the face's two triangles.
        areas_.push_back(area);
        areas_.push_back(area);
    }
}

// Every position is added, used or not, so that a mesh index maps to a stored one by adding base
// alone.
void NavGeometry::addMesh(const Mat4& toWorld, const MeshData& mesh, NavSurface surface) {
    const int base = static_cast<int>(vertices_.size() / 3);
    for (const Vec3& p : mesh.positions) addVertex(Vec3(toWorld * Vec4(p, 1)));
    const bool mirrored = glm::determinant(Mat4(toWorld)) < 0;
    const std::int8_t area = areaCode(surface);
    const std::size_t count = mesh.positions.size();
    // The bound drops an incomplete triple at the end of the index list.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        // Tested before anything is stored, so a skipped triangle leaves no area entry behind and
        // the arrays stay in step.
        if (a >= count || b >= count || c >= count) continue;
        const int ia = base + static_cast<int>(a), ib = base + static_cast<int>(b),
                  ic = base + static_cast<int>(c);
        if (mirrored)
            triangles_.insert(triangles_.end(), {ia, ic, ib});
        else
            triangles_.insert(triangles_.end(), {ia, ib, ic});
        areas_.push_back(area);
    }
}

// Without vertices the result is a default Bounds. Otherwise the box starts inverted, so the first
// vertex sets both corners.
Bounds NavGeometry::bounds() const {
    if (vertices_.empty()) return {};
    Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (std::size_t i = 0; i < vertices_.size(); i += 3) {
        const Vec3 p(vertices_[i], vertices_[i + 1], vertices_[i + 2]);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi};
}

}  // namespace pavouk
