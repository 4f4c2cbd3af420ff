#pragma once
// A large mesh (a level's ground) split into pieces by where its triangles lie, so that a view can
// leave out the pieces outside it and shade each of the others with only what it needs: software GL
// runs every feature of a program on every pixel, and a ground of slivers far away pays for whole
// 4 × 4 blocks of them.

#include <cstdint>
#include <vector>

#include "mesh/mesh_data.h"

namespace pavouk {

/// A run of whole triangles in a mesh's index list, and the bounds of their corners (mesh axes).
struct MeshChunk {
    std::uint32_t first = 0;  ///< first index
    std::uint32_t count = 0;  ///< indices (three per triangle)
    Bounds bounds;
};

/// Chunks of `mesh` when it is large enough to gain from them (empty: draw it whole). `indices` is
/// the mesh's index list reordered so that each chunk's triangles are one run (the same triangles,
/// each wound as before).
[[nodiscard]] std::vector<MeshChunk> splitIntoChunks(const MeshData& mesh,
                                                     std::vector<std::uint32_t>& indices);

}  // namespace pavouk
