/*
 * Reorders a large mesh's triangles so that those in the same square of a ground grid lie
 * together, and describes each square's run as a chunk with its own bounds. A chunk can then be
 * drawn or skipped by itself from the one index list. Positions are not touched, and height plays
 * no part in choosing the cell.
 */
#include "render/mesh_chunks.h"

#include <algorithm>
#include <cmath>

namespace pavouk {

namespace {
constexpr std::size_t kMinTriangles = 2048;  // fewer: one draw costs less than deciding per piece
constexpr float kMinExtent = 60;             // metres across, on the ground plane
constexpr float kCellSize = 10;  // fine enough to follow the edges of the view, the fog and the sun's box
constexpr int kMaxCells = 32;    // per axis
}  // namespace

// An empty result means the mesh should be drawn whole; indices is filled even then, as a plain
// copy.
std::vector<MeshChunk> splitIntoChunks(const MeshData& mesh, std::vector<std::uint32_t>& indices) {
    indices = mesh.indices;
    const std::size_t triangles = mesh.triangleCount();
    if (triangles < kMinTriangles || mesh.positions.empty()) return {};
    Bounds all{mesh.positions.front(), mesh.positions.front()};
    for (const Vec3& p : mesh.positions) all.encapsulate(p);
    const Vec3 size = all.size();
    if (std::max(size.x, size.z) < kMinExtent) return {};
    const auto cells = [](float extent) {
        // At least one cell, so a mesh flat along an axis still works. Past 320 metres the cap
        // makes cells grow: 640 metres gives 32 cells of 20.
        return std::clamp(static_cast<int>(std::ceil(extent / kCellSize)), 1, kMaxCells);
    };
    const int nx = cells(size.x), nz = cells(size.z);
    // A triangle goes by its centroid, so it lands in exactly one cell. On a 100 by 60 metre mesh
    // (10 by 6 cells), a centroid 37 along x and 25 along z is in column 3, row 2, cell 23. The
    // clamp catches a centroid on the far edge, which would give n.
    const auto cellOf = [&](std::size_t t) {
        Vec3 c(0);
        for (int k = 0; k < 3; ++k) c += mesh.positions[mesh.indices[t * 3 + k]];
        c /= 3.0f;
        const auto at = [](float v, float lo, float extent, int n) {
            return std::clamp(static_cast<int>((v - lo) / std::max(extent, 1e-6f) * static_cast<float>(n)), 0,
                              n - 1);
        };
        return at(c.z, all.min.z, size.z, nz) * nx + at(c.x, all.min.x, size.x, nx);
    };
    // A counting sort of the triangles by cell keeps their order within a cell.
    std::vector<int> cellOfTriangle(triangles);
    // Counts go one place up, so that after summing, cell c owns triangles start[c] up to start[c
    // + 1]. Cells with 2, 0 and 3 triangles give 0, 2, 2, 5.
    std::vector<std::uint32_t> start(static_cast<std::size_t>(nx * nz) + 1, 0);
    for (std::size_t t = 0; t < triangles; ++t) {
        cellOfTriangle[t] = cellOf(t);
        ++start[static_cast<std::size_t>(cellOfTriangle[t]) + 1];
    }
    for (std::size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    // A separate write cursor per cell, because start is needed unchanged for the chunks below.
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t slot = next[static_cast<std::size_t>(cellOfTriangle[t])]++;
        for (int k = 0; k < 3; ++k)
            indices[slot * 3 + static_cast<std::uint32_t>(k)] =
                mesh.indices[t * 3 + static_cast<std::size_t>(k)];
    }
    std::vector<MeshChunk> chunks;
    for (std::size_t c = 0; c + 1 < start.size(); ++c) {
        // Empty cells give no chunk, so p0 below always exists.
        if (start[c] == start[c + 1]) continue;
        MeshChunk chunk;
        chunk.first = start[c] * 3;
        chunk.count = (start[c + 1] - start[c]) * 3;
        const Vec3& p0 = mesh.positions[indices[chunk.first]];
        chunk.bounds = {p0, p0};
        // Bounds come from the vertices and not from the cell, because triangles may reach over
        // its edge.
        for (std::uint32_t i = chunk.first; i < chunk.first + chunk.count; ++i)
            chunk.bounds.encapsulate(mesh.positions[indices[i]]);
        chunks.push_back(chunk);
    }
    return chunks;
}

}  // namespace pavouk
