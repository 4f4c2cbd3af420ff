/*
 * Measures, merges, repairs and checks triangle lists, keeping each attribute array either empty
 * or as long as the positions. makeFlatShaded() and weldVertices() build a second mesh and move it
 * over the old one, so indices held by a caller are stale afterwards. computeNormals() reads the
 * facing from the winding, while reverseWinding() leaves normals alone, so recompute them after
 * reversing if they should follow. validateMesh() changes nothing and only reports the first
 * problem it finds.
 */
#include "mesh/mesh_ops.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "core/text.h"
#include "mesh/primitives.h"

namespace pavouk {

Bounds computeBounds(const MeshData& mesh) {
    if (mesh.positions.empty()) return {};
    // Starts from the first vertex, since a default box would pull in the origin: positions with x
    // from 5 to 7 must give min 5, not 0.
    Bounds b{mesh.positions[0], mesh.positions[0]};
    for (const Vec3& p : mesh.positions) b.encapsulate(p);
    return b;
}

Bounds transformBounds(const Bounds& local, const Mat4& m) {
    // Centre and extents form: the new extents are |M| applied to the old ones.
    const Vec3 c = Vec3(m * Vec4(local.center(), 1));
    const Vec3 e = local.extents();
    Vec3 ext{0};
    // glm indexes the column first. The absolute values stop signs from cancelling: extents (1, 2,
    // 3) turned 90 degrees about y become (3, 2, 1).
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) ext[row] += std::abs(m[col][row]) * e[col];
    return {c - ext, c + ext};
}

void appendMesh(MeshData& dst, const MeshData& src, const Mat4& m) {
    // Taken before any vertex is added, because both the index offset and the attribute padding
    // rely on the old count. With 8 vertices in dst, source index 3 becomes 11.
    const auto base = static_cast<std::uint32_t>(dst.positions.size());
    const bool dstEmpty = dst.positions.empty();
    MeshData copy;  // only when src lacks normals that dst needs
    const MeshData* from = &src;
    if (src.normals.empty()) {
        copy = src;
        computeNormals(copy);
        from = &copy;
    }
    // Scaling by (2, 1, 1) turns the normal (1, 1, 0) into (0.5, 1, 0), still perpendicular to the
    // stretched surface. The 3x3 part of m must be invertible, so no axis may be scaled to zero.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    for (const Vec3& p : from->positions) dst.positions.push_back(Vec3(m * Vec4(p, 1)));
    // A dst that already has vertices but no normals stays without them; adding only the new ones
    // would break the one-per-position rule. dstEmpty was read earlier because positions have
    // grown by now.
    if (!dst.normals.empty() || dstEmpty)
        for (const Vec3& n : from->normals) dst.normals.push_back(normalizeOrZero(normalMatrix * n));

    // If 4 vertices without uvs receive 3 that have them, the array is first padded to 4 defaults
    // and then grows to 7. When neither side has the attribute it stays empty.
    const auto fill = [&](auto& d, const auto& s, auto def) {
        if (s.empty() && d.empty()) return;
        if (d.size() < base) d.resize(base, def);  // dst had none so far
        if (s.empty())
            d.resize(base + from->positions.size(), def);
        else
            d.insert(d.end(), s.begin(), s.end());
    };
    fill(dst.uvs, from->uvs, Vec2(0));
    fill(dst.colors, from->colors, Vec4(1));

    const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
    for (std::size_t i = 0; i + 2 < from->indices.size(); i += 3) {
        const std::uint32_t a = from->indices[i], b = from->indices[i + 1], c = from->indices[i + 2];
        dst.indices.push_back(base + a);
        dst.indices.push_back(base + (mirrored ? c : b));
        dst.indices.push_back(base + (mirrored ? b : c));
    }
}

void tintMesh(MeshData& mesh, const Vec4& tint) {
    // Any count mismatch, not only an empty array, discards the old colors and starts from white.
    if (mesh.colors.size() != mesh.positions.size()) mesh.colors.assign(mesh.positions.size(), Vec4(1));
    for (Vec4& c : mesh.colors) c *= tint;
}

void computeNormals(MeshData& mesh) {
    mesh.normals.assign(mesh.positions.size(), Vec3(0));
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        // Out-of-range indices are skipped, so this can run on a mesh that validateMesh() has not
        // seen yet.
        if (a >= mesh.positions.size() || b >= mesh.positions.size() || c >= mesh.positions.size()) continue;
        // Unnormalised cross product: weighted by the triangle's area.
        const Vec3 n =
            glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        mesh.normals[a] += n;
        mesh.normals[b] += n;
        mesh.normals[c] += n;
    }
    for (Vec3& n : mesh.normals) {
        n = normalizeOrZero(n);
        // Vertices used by no triangle, or whose triangle normals cancel out, point up instead of
        // keeping a zero normal.
        if (n == Vec3(0)) n = kUp;
    }
}

void makeFlatShaded(MeshData& mesh) {
    MeshData flat;
    const bool uvs = mesh.uvs.size() == mesh.positions.size();
    const bool colors = mesh.colors.size() == mesh.positions.size();
    flat.positions.reserve(mesh.indices.size());
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        // These indices are used unchecked below, so they must be in range before the call.
        const std::uint32_t t[3] = {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]};
        const Vec3 n = normalizeOrZero(glm::cross(mesh.positions[t[1]] - mesh.positions[t[0]],
                                                  mesh.positions[t[2]] - mesh.positions[t[0]]));
        for (std::uint32_t v : t) {
            flat.indices.push_back(static_cast<std::uint32_t>(flat.positions.size()));
            flat.positions.push_back(mesh.positions[v]);
            flat.normals.push_back(n == Vec3(0) ? kUp : n);
            if (uvs) flat.uvs.push_back(mesh.uvs[v]);
            if (colors) flat.colors.push_back(mesh.colors[v]);
        }
    }
    // One vertex per index remains: a box of 24 vertices and 12 triangles ends up with 36.
    // Vertices that no triangle uses are dropped.
    mesh = std::move(flat);
}

void weldVertices(MeshData& mesh) {
    const std::size_t n = mesh.positions.size();
    const bool normals = mesh.normals.size() == n, uvs = mesh.uvs.size() == n,
               colors = mesh.colors.size() == n;
    // The attributes of one vertex as raw bytes: equal bytes, equal vertex. Normals are compared to
    // 1/4096, so the two triangles of a flat quad (normals differing by rounding) share corners.
    const auto keyOf = [&](std::size_t i) {
        // Positions must match bit for bit, so 0.0 and -0.0 count as different.
        std::string k(reinterpret_cast<const char*>(&mesh.positions[i]), sizeof(Vec3));
        if (normals) {
            // Normal components 0.7070 and 0.7071 both round to 2896 and so compare equal.
            const glm::ivec3 q(glm::round(mesh.normals[i] * 4096.0f));
            k.append(reinterpret_cast<const char*>(&q), sizeof(q));
        }
        if (uvs) k.append(reinterpret_cast<const char*>(&mesh.uvs[i]), sizeof(Vec2));
        if (colors) k.append(reinterpret_cast<const char*>(&mesh.colors[i]), sizeof(Vec4));
        return k;
    };
    std::unordered_map<std::string, std::uint32_t> seen;
    std::vector<std::uint32_t> remap(n);
    MeshData out;
    for (std::size_t i = 0; i < n; ++i) {
        // emplace leaves an existing entry alone, so the first of several equal vertices survives,
        // and `it` gives its new index either way.
        const auto [it, added] = seen.emplace(keyOf(i), static_cast<std::uint32_t>(out.positions.size()));
        remap[i] = it->second;
        if (!added) continue;
        out.positions.push_back(mesh.positions[i]);
        if (normals) out.normals.push_back(mesh.normals[i]);
        if (uvs) out.uvs.push_back(mesh.uvs[i]);
        if (colors) out.colors.push_back(mesh.colors[i]);
    }
    out.indices.reserve(mesh.indices.size());
    // An out-of-range index is passed through; the vertex count never grows here, so
    // validateMesh() can still catch it.
    for (std::uint32_t i : mesh.indices) out.indices.push_back(i < n ? remap[i] : i);
    mesh = std::move(out);
}

void reverseWinding(MeshData& mesh) {
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
}

std::string validateMesh(const MeshData& mesh) {
    const std::size_t n = mesh.positions.size();
    if (mesh.indices.size() % 3 != 0)
        return cat(mesh.indices.size(), " indices is not a whole number of triangles");
    for (std::size_t i = 0; i < mesh.indices.size(); ++i)
        if (mesh.indices[i] >= n)
            return cat("index ", i, " is ", mesh.indices[i], " but there are ", n, " vertices");
    if (!mesh.normals.empty() && mesh.normals.size() != n)
        return cat(mesh.normals.size(), " normals for ", n, " vertices");
    if (!mesh.uvs.empty() && mesh.uvs.size() != n) return cat(mesh.uvs.size(), " uvs for ", n, " vertices");
    if (!mesh.colors.empty() && mesh.colors.size() != n)
        return cat(mesh.colors.size(), " colors for ", n, " vertices");
    // Only positions are tested for finite values; the other attributes are checked by count
    // alone.
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(mesh.positions[i].x) || !std::isfinite(mesh.positions[i].y) ||
            !std::isfinite(mesh.positions[i].z))
            return cat("position ", i, " is not a finite number");
    return {};
}

MeshData makeFallbackMesh() {
    MeshData box = makeBox(Vec3(1));
    tintMesh(box, Vec4(1, 0, 1, 1));
    return box;
}

}  // namespace pavouk
