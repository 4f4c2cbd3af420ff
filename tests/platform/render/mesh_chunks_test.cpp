// How a large mesh is split into pieces for drawing: every triangle kept once, as it was wound, each
// piece one run of the index list inside its bounds; small meshes stay whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

#include "mesh/primitives.h"
#include "render/mesh_chunks.h"

namespace pavouk::testing {
namespace {

using Triangle = std::array<std::uint32_t, 3>;

/// A triangle with its corners rotated to start at the smallest index: the same winding compares equal.
Triangle canonical(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    Triangle t{a, b, c};
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    return t;
}

std::map<Triangle, int> triangles(const std::vector<std::uint32_t>& indices) {
    std::map<Triangle, int> out;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
        ++out[canonical(indices[i], indices[i + 1], indices[i + 2])];
    return out;
}

TEST(MeshChunksTest, LargeMeshesSplitIntoRunsOfTheirOwnTrianglesSmallOnesStayWhole) {
    TerrainParams hills;
    hills.size = {320, 320};
    hills.resolution = 110;
    hills.height = 16;
    TerrainParams strip = hills;  // long but in one row of cells
    strip.size = {300, 8};
    strip.resolution = 40;
    struct Case {
        const char* name;
        MeshData mesh;
        std::size_t minChunks, maxChunks;
    };
    const Case cases[] = {
        {"the 320 m ground", makeTerrain(hills), 500, 1024},
        {"a long strip", makeTerrain(strip), 20, 32},
        {"a plane of many small cells", makePlane({12, 12}, 60), 0, 0},  // 7200 triangles, but small
        {"a box", makeBox(Vec3(100)), 0, 0},                             // large, but 12 triangles
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> indices;
        const std::vector<MeshChunk> chunks = splitIntoChunks(c.mesh, indices);
        EXPECT_GE(chunks.size(), c.minChunks);
        EXPECT_LE(chunks.size(), c.maxChunks);
        EXPECT_EQ(triangles(indices), triangles(c.mesh.indices)) << "the same triangles, wound the same";
        if (chunks.empty()) {
            EXPECT_EQ(indices, c.mesh.indices);
            continue;
        }
        std::uint32_t next = 0;
        for (const MeshChunk& chunk : chunks) {
            EXPECT_EQ(chunk.first, next) << "the runs follow each other";
            EXPECT_GT(chunk.count, 0u);
            EXPECT_EQ(chunk.count % 3, 0u);
            next = chunk.first + chunk.count;
            const Vec3 size = chunk.bounds.size();
            EXPECT_LE(std::max(size.x, size.z), 20.0f) << "a piece is a small patch of the ground";
            for (std::uint32_t i = chunk.first; i < next; ++i) {
                const Vec3& p = c.mesh.positions[indices[i]];
                EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, chunk.bounds.min)) &&
                            glm::all(glm::lessThanEqual(p, chunk.bounds.max)))
                    << "corner " << i << " outside its piece's bounds";
            }
        }
        EXPECT_EQ(next, indices.size()) << "the runs cover the whole list";
    }
}

}  // namespace
}  // namespace pavouk::testing
