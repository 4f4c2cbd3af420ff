/*
 * Generates boxes, round solids, planes and terrain as indexed triangles with normals, uvs and
 * white vertex colors. Flat-sided shapes go through addFace(), which derives the winding from an
 * outward vector; round ones lay down rows of vertices from top to bottom and pass them to
 * joinRows(), which depends on that order. Vertices are added through addVertex(), so the
 * attribute arrays stay equally long. Terrain begins as a plane, gets its heights, then its
 * normals, and last its colors, which depend on both.
 */
#include "mesh/primitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "mesh/mesh_ops.h"
#include "mesh/noise.h"

namespace pavouk {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

std::uint32_t addVertex(MeshData& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    m.colors.emplace_back(1);
    return static_cast<std::uint32_t>(m.positions.size() - 1);
}

void addTriangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

/// A flat polygon (3 or 4 corners, in order around it) whose winding is set to face `outward`.
void addFace(MeshData& m, std::initializer_list<Vec3> corners, const Vec3& outward) {
    std::vector<Vec3> p(corners);
    // The first three corners decide the facing, so they must not lie on one line.
    if (glm::dot(glm::cross(p[1] - p[0], p[2] - p[0]), outward) < 0) std::reverse(p.begin(), p.end());
    // The normal comes from `outward`, not from the corners, so callers must pass a vector
    // perpendicular to the face or the shading will be off.
    const Vec3 n = normalizeOrZero(outward);
    static constexpr Vec2 kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (std::size_t i = 0; i < p.size(); ++i) addVertex(m, p[i], n, kUv[i]);
    // A quad is split along the diagonal from corner 0 to corner 2, so it has to be convex.
    addTriangle(m, base, base + 1, base + 2);
    if (p.size() == 4) addTriangle(m, base, base + 2, base + 3);
}

/// A point of the unit sphere; the poles exactly on the axis, so their copies coincide.
Vec3 onSphere(float theta, float phi) {
    if (theta <= 0) return kUp;
    // The sine of a float pi is not exactly zero. Without these early returns the copies of a pole
    // would differ slightly and joinRows() would not see them as one point.
    if (theta >= kPi) return -kUp;
    return {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
}

/// Rows of `segments + 1` vertices (the seam duplicated for the uvs), joined into a band whose
/// rows run from top to bottom; winding chosen so that the outside faces away from the axis.
void joinRows(MeshData& m, std::uint32_t first, int rows, int segments) {
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (int i = 0; i + 1 < rows; ++i)
        for (int j = 0; j < segments; ++j) {
            // a and b are neighbours in the upper row, c and d the ones below them.
            const std::uint32_t a =
                first + static_cast<std::uint32_t>(i) * stride + static_cast<std::uint32_t>(j);
            const std::uint32_t b = a + 1, c = a + stride, d = c + 1;
            // Rows go down (-y) and columns around toward +z from +x: cross(b - a, c - a) points out.
            if (m.positions[a] != m.positions[b]) addTriangle(m, a, b, c);
            // Where a row has shrunk to a point, half of each quad has no area and is left out. A
            // sphere of 3 segments and 2 rings thus gets 3 triangles per band, 6 in all.
            if (m.positions[c] != m.positions[d]) addTriangle(m, b, d, c);
        }
}
}  // namespace

MeshData makeBox(const Vec3& size) {
    MeshData m;
    const Vec3 h = size * 0.5f;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float s : {1.0f, -1.0f}) {
            const Vec3 n = axes[a] * s;
            // Taking the other two axes in cyclic order makes cross(u, v) point along the positive
            // axis; for the negative side addFace() reverses the corners. Each face has its own 4
            // vertices, which keeps the edges hard.
            const Vec3 u = axes[(a + 1) % 3] * h[(a + 1) % 3];
            const Vec3 v = axes[(a + 2) % 3] * h[(a + 2) % 3];
            const Vec3 c = n * h[a];
            addFace(m, {c - u - v, c + u - v, c + u + v, c - u + v}, n);
        }
    return m;
}

MeshData makeSphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    MeshData m;
    for (int i = 0; i <= rings; ++i) {
        // Theta grows from 0 at the top pole to pi at the bottom one, giving the row order
        // joinRows() expects.
        const float theta = kPi * static_cast<float>(i) / static_cast<float>(rings);
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const Vec3 n = onSphere(theta, phi);
            addVertex(
                m, n * radius, n,
                {static_cast<float>(j) / static_cast<float>(segments), 1 - static_cast<float>(i) / rings});
        }
    }
    joinRows(m, 0, rings + 1, segments);
    return m;
}

MeshData makeCylinder(float bottomRadius, float topRadius, float height, int segments, bool caps) {
    segments = std::max(segments, 3);
    MeshData m;
    const float h = height * 0.5f;
    // The side: two rows (top, bottom) with normals tilted by the slope.
    for (int row = 0; row < 2; ++row) {
        const float r = row == 0 ? topRadius : bottomRadius;
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const Vec3 radial(std::cos(phi), 0, std::sin(phi));
            // With bottom radius 2, top radius 0 and height 2 this is 2 outward and 2 up, a normal
            // at 45 degrees, which is perpendicular to the side. Equal radii give a horizontal
            // one.
            const Vec3 n = normalizeOrZero(radial * height + Vec3(0, bottomRadius - topRadius, 0));
            addVertex(m, radial * r + Vec3(0, row == 0 ? h : -h, 0), n,
                      {static_cast<float>(j) / static_cast<float>(segments), row == 0 ? 1.0f : 0.0f});
        }
    }
    joinRows(m, 0, 2, segments);
    if (!caps) return m;
    for (int end = 0; end < 2; ++end) {
        const float r = end == 0 ? topRadius : bottomRadius;
        // An end that narrows to a point has nothing to close.
        if (r <= 0) continue;
        const float y = end == 0 ? h : -h;
        const Vec3 n(0, end == 0 ? 1 : -1, 0);
        // Caps get vertices of their own, because the rim needs a vertical normal here and a
        // sideways one on the side.
        const std::uint32_t centre = addVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            addVertex(m, {std::cos(phi) * r, y, std::sin(phi) * r}, n,
                      {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
        }
        for (int j = 0; j < segments; ++j) {
            const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(j);
            // Columns run from +x toward +z, and cross(+x, +z) is -y. That order already faces
            // down for the bottom cap, so the top cap swaps its last two corners.
            if (end == 0)
                addTriangle(m, centre, a + 1, a);
            else
                addTriangle(m, centre, a, a + 1);
        }
    }
    return m;
}

MeshData makeCone(float radius, float height, int segments) {
    // A zero top radius makes joinRows() drop the collapsed triangles and the cylinder skip its
    // top cap.
    return makeCylinder(radius, 0, height, segments);
}

MeshData makeCapsule(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings + (rings & 1), 2);  // even: the equator is a ring of its own
    // Half the length of the straight part: height 2 and radius 0.5 give 0.5. A height below twice
    // the radius gives 0, so the result is a sphere taller than the requested height.
    const float half = std::max(0.0f, height * 0.5f - radius);
    MeshData m;
    // The top half-sphere lifted by `half`, then the bottom half lowered; the equator appears twice,
    // and the band between the two copies is the straight part.
    for (int i = 0; i <= rings + 1; ++i) {
        // With 4 rings, i runs from 0 to 5 and ring is 0, 1, 2, 2, 3, 4. The repeated 2 is the
        // equator, lifted the first time and lowered the second.
        const int ring = i <= rings / 2 ? i : i - 1;
        const float theta = kPi * static_cast<float>(ring) / static_cast<float>(rings);
        const float lift = i <= rings / 2 ? half : -half;
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const Vec3 n = onSphere(theta, phi);
            const Vec3 p = n * radius + Vec3(0, lift, 0);
            addVertex(
                m, p, n,
                {static_cast<float>(j) / static_cast<float>(segments), 0.5f + p.y / std::max(height, 1e-4f)});
        }
    }
    joinRows(m, 0, rings + 2, segments);
    return m;
}

MeshData makePlane(const Vec2& size, int subdivisions) {
    const int n = std::max(subdivisions, 1);
    MeshData m;
    for (int i = 0; i <= n; ++i)
        for (int k = 0; k <= n; ++k) {
            const float u = static_cast<float>(i) / static_cast<float>(n);
            const float v = static_cast<float>(k) / static_cast<float>(n);
            // The uvs are in units of length, not 0 to 1: a plane 10 wide runs to u = 10, so a
            // repeating texture keeps its scale at any size.
            addVertex(m, {(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y}, kUp, {u * size.x, v * size.y});
        }
    const auto stride = static_cast<std::uint32_t>(n + 1);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k) {
            // i steps along x and k along z, with n + 1 vertices for each i.
            const std::uint32_t a = static_cast<std::uint32_t>(i) * stride + static_cast<std::uint32_t>(k);
            // (i, k) → (i, k+1) → (i+1, k): cross(+z, +x) = +y.
            addTriangle(m, a, a + 1, a + stride);
            addTriangle(m, a + stride, a + 1, a + stride + 1);
        }
    return m;
}

MeshData makeWedge(const Vec3& size) {
    MeshData m;
    const Vec3 h = size * 0.5f;
    const Vec3 bl(-h.x, -h.y, 0), br(h.x, -h.y, 0), top(0, h.y, 0);
    const Vec3 front(0, 0, h.z), back(0, 0, -h.z);
    addFace(m, {bl + back, br + back, br + front, bl + front}, {0, -1, 0});
    // The slope climbs by (h.x, size.y) from the lower edge to the ridge, so (-size.y, h.x) is
    // perpendicular to it. Width 2 and height 1 give a slope of (1, 1) and a normal of (-1, 1).
    addFace(m, {bl + back, bl + front, top + front, top + back}, {-size.y, h.x, 0});
    addFace(m, {br + back, top + back, top + front, br + front}, {size.y, h.x, 0});
    addFace(m, {bl + front, br + front, top + front}, {0, 0, 1});
    addFace(m, {bl + back, top + back, br + back}, {0, 0, -1});
    return m;
}

MeshData makeTaper(const Vec3& size, const Vec2& top, const Vec2& offset) {
    MeshData m;
    const Vec3 h = size * 0.5f;
    const Vec3 b[4] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}};
    Vec3 t[4];
    // The top is the bottom rectangle scaled and then shifted: width 2, top.x 0.5 and offset.x 1
    // turn x = -1 and 1 into 0.5 and 1.5.
    for (int i = 0; i < 4; ++i) t[i] = Vec3(b[i].x * top.x + offset.x, h.y, b[i].z * top.y + offset.y);
    // A face whose corners collapse (a top narrowed to a ridge or a point) loses them; what is left
    // of it, if anything, is still a flat polygon.
    const auto face = [&m](std::vector<Vec3> p, const Vec3& away) {
        // With top.x = 0, corners 0 and 1 of the top meet, as do 2 and 3. The top face is left
        // with two corners and vanishes, while the sides facing along z become triangles.
        std::vector<Vec3> q;
        for (const Vec3& v : p)
            if (q.empty() || glm::distance(q.back(), v) > 1e-6f) q.push_back(v);
        while (q.size() > 1 && glm::distance(q.front(), q.back()) <= 1e-6f) q.pop_back();
        if (q.size() < 3) return;
        Vec3 n(0);
        for (std::size_t i = 1; i + 1 < q.size(); ++i) n += glm::cross(q[i] - q[0], q[i + 1] - q[0]);
        // The sum's sign depends on the corner order, so `away` settles which side is out.
        if (glm::dot(n, away) < 0) n = -n;
        if (q.size() == 3)
            addFace(m, {q[0], q[1], q[2]}, n);
        else
            addFace(m, {q[0], q[1], q[2], q[3]}, n);
    };
    face({b[0], b[1], b[2], b[3]}, {0, -1, 0});
    face({t[0], t[1], t[2], t[3]}, {0, 1, 0});
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        // The middle of the bottom edge moved to y = 0, a horizontal vector from the centre toward
        // this side. It need not be perpendicular to the face, as only its sign against the normal
        // counts.
        face({b[i], b[j], t[j], t[i]}, (b[i] + b[j]) * 0.5f - Vec3(0, -h.y, 0));
    }
    return m;
}

float terrainHeight(const TerrainParams& p, float x, float z) {
    const float noise = fractalNoise(Vec2(x, z) * p.frequency, p.seed, p.octaves);
    const float half = std::max(std::min(p.size.x, p.size.y) * 0.5f, 1e-3f);
    const float d = std::sqrt(x * x + z * z);
    // Noise fades in over a ring outside the flat centre so the play area meets the hills smoothly.
    const float ring = std::max(half * 0.25f, 1.0f);
    const float t = std::clamp((d - p.flatRadius) / ring, 0.0f, 1.0f);
    // Without a flat centre the fade is switched off; otherwise the ground would still be pulled
    // down to 0 around the origin.
    const float blend = p.flatRadius > 0 ? t * t * (3 - 2 * t) : 1.0f;
    const float edge = std::clamp((d - p.flatRadius) / std::max(half - p.flatRadius, 1e-3f), 0.0f, 1.0f);
    // On a 100 by 100 terrain with flatRadius 10, a point at distance 30 has edge 0.5 and so a
    // quarter of edgeRise, with blend already 1. Inside flatRadius blend is 0, and so is the
    // height.
    return (noise * p.height + edge * edge * p.edgeRise) * blend;
}

MeshData makeTerrain(const TerrainParams& p) {
    const int n = std::clamp(p.resolution, 1, 1024);
    MeshData m = makePlane(p.size, n);
    float lo = 1e30f, hi = -1e30f;
    for (Vec3& v : m.positions) {
        v.y = terrainHeight(p, v.x, v.z);
        lo = std::min(lo, v.y);
        hi = std::max(hi, v.y);
    }
    // Has to follow the height loop, since makePlane() left every normal pointing up and the slope
    // tint below reads them.
    computeNormals(m);
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        Vec4 c(1);
        if (!p.colors.empty()) {
            const float t = hi > lo ? (m.positions[i].y - lo) / (hi - lo) : 0.0f;
            // With 3 colors and t = 0.75, f is 1.5, which mixes colors 1 and 2 evenly. At t = 1
            // both picks are clamped to the last color. Level ground uses the first.
            const float f = t * static_cast<float>(p.colors.size() - 1);
            const std::size_t k = std::min(static_cast<std::size_t>(f), p.colors.size() - 1);
            const std::size_t k1 = std::min(k + 1, p.colors.size() - 1);
            c = glm::mix(p.colors[k], p.colors[k1], f - static_cast<float>(k));
        }
        if (p.slopeColor.w > 0) {
            // A normal with y of 0.9 or more counts as level and 0.65 or less as fully steep;
            // 0.775 gives half. slopeColor.w then scales the strength of the tint.
            const float steep = std::clamp((0.9f - m.normals[i].y) / 0.25f, 0.0f, 1.0f);
            c = glm::mix(c, Vec4(Vec3(p.slopeColor), 1), steep * p.slopeColor.w);
        }
        m.colors[i] = c;
    }
    return m;
}

}  // namespace pavouk
