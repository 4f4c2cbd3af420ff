/*
 * Builds small models in memory from a GltfSpec, writes each as JSON text or as a .glb, and passes
 * the bytes to the loader. Good models are checked by bounds, winding, normals and colours, bad
 * ones by the error they log. The fixture's capture gathers messages over the whole test, so a
 * count of 2 means one error from each of two loads.
 */
#include <gtest/gtest.h>

#include "core/log.h"
#include "gltf_files.h"
#include "mesh/gltf_loader.h"
#include "mesh/mesh_ops.h"

namespace pavouk::testing {
namespace {

struct GltfTest : ::testing::Test {
    Log log;
    // Declared after log because it is built from it: members are initialised in the order they
    // are declared.
    LogCapture capture{log};
    std::optional<MeshData> load(const std::string& bytes) {
        // No file of this name is written. The path matters here because the expected error
        // messages begin with it.
        return loadGltfMesh(bytes, "meshes/t.gltf", ".", log);
    }
};

TEST_F(GltfTest, TextAndBinaryGiveTheSameMirroredTriangle) {
    const GltfSpec gltf;
    EXPECT_FALSE(isBinaryGltf(gltfText(gltf)));
    EXPECT_TRUE(isBinaryGltf(glbBytes(gltf)));
    const auto text = load(gltfText(gltf));
    const auto binary = load(glbBytes(gltf));
    ASSERT_TRUE(text);
    ASSERT_TRUE(binary);
    EXPECT_EQ(text->positions, binary->positions);
    EXPECT_EQ(text->indices, binary->indices);

    // glTF's right is -x: the node's +2 translation and the +1 vertex land on this engine's left.
    const Bounds b = computeBounds(*text);
    // In numbers: x runs from 0 to 1, the translation makes that 2 to 3, and mirroring turns it
    // into -3 to -2.
    EXPECT_EQ(b, (Bounds{{-3, 0, 0}, {-2, 1, 0}}));
    // The triangle faced glTF's +z (toward the viewer of its front); it still does.
    const Vec3 a = text->positions[text->indices[0]], p1 = text->positions[text->indices[1]],
               p2 = text->positions[text->indices[2]];
    // Negating x alone would turn the triangle over and make this z negative, so the loader must
    // also reverse the order of the corners.
    EXPECT_GT(glm::cross(p1 - a, p2 - a).z, 0);
    // The file carries positions and no normals, so these three come from the loader.
    ASSERT_EQ(text->normals.size(), 3u);
    EXPECT_NEAR(text->normals[0].z, 1, 1e-5f);
    ASSERT_EQ(text->colors.size(), 3u);
    EXPECT_EQ(text->colors[0], Vec4(1, 0.5f, 0.25f, 1)) << "base color factor becomes the vertex tint";
}

TEST_F(GltfTest, ChildNodesAreFlattenedWithTheirTransforms) {
    GltfSpec gltf;
    // The scene lists only node 0. The extra node gets index 1 and is reached through its parent
    // alone.
    gltf.node0Children = {1};
    gltf.extraNodes = nlohmann::json::array({{{"mesh", 0}, {"translation", {0, 5, 0}}}});
    const auto mesh = load(gltfText(gltf));
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->triangleCount(), 2u);
    // The child inherits the parent's +2, otherwise it would span -1 to 0 in x. Its own +5 puts it
    // at y 5 to 6, and the union with the parent gives 0 to 6.
    EXPECT_EQ(computeBounds(*mesh), (Bounds{{-3, 0, 0}, {-2, 6, 0}}))
        << "the child sits 5 up from its parent";
}

struct BadGltf {
    const char* name;
    std::function<GltfSpec()> make;
    const char* message;
};

// Each parameter runs with its own fixture object, so the error count starts at zero for every bad
// file.
class BadGltfFiles : public GltfTest, public ::testing::WithParamInterface<BadGltf> {};

TEST_P(BadGltfFiles, AreRefusedWithAReason) {
    const auto gltf = GetParam().make();
    EXPECT_FALSE(load(gltfText(gltf)));
    EXPECT_FALSE(load(glbBytes(gltf)));
    EXPECT_EQ(capture.count(LogLevel::Error, std::string("MESH: meshes/t.gltf: ") + GetParam().message), 2u)
        << (capture.lines().empty() ? std::string("nothing logged") : capture.lines().back().text);
}

INSTANTIATE_TEST_SUITE_P(
    Mesh, BadGltfFiles,
    ::testing::Values(BadGltf{"index_out_of_range",
                              [] {
                                  GltfSpec s;
                                  s.indices = {0, 1, 5};
                                  return s;
                              },
                              "mesh 0 primitive 0 index 2 is 5 but there are only 3 vertices"},
                      BadGltf{"not_whole_triangles",
                              [] {
                                  GltfSpec s;
                                  // Four indices make one triangle with one index left over.
                                  s.indices = {0, 1, 2, 0};
                                  return s;
                              },
                              "mesh 0 primitive 0 has 4 indices, not whole triangles"},
                      BadGltf{"node_cycle",
                              [] {
                                  GltfSpec s;
                                  // Node 0 is its own child, so only the nesting limit ends the
                                  // walk.
                                  s.node0Children = {0};
                                  return s;
                              },
                              "nodes nest deeper than"},
                      BadGltf{"missing_child",
                              [] {
                                  GltfSpec s;
                                  s.node0Children = {7};
                                  return s;
                              },
                              "node 7 does not exist"},
                      BadGltf{"accessor_past_buffer",
                              [] {
                                  GltfSpec s;
                                  // 40 vertices of 12 bytes need 480 bytes, while the positions
                                  // fill 36 and the whole buffer, with indices and padding, is 44.
                                  s.positionCountOverride = 40;
                                  return s;
                              },
                              "mesh 0 primitive 0 POSITION: accessor 0 reaches past the end of its buffer"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GltfTest, GarbageIsNotAModel) {
    EXPECT_FALSE(load("glTF\x02\0\0\0garbage"));
    EXPECT_FALSE(load("{ \"asset\": 3 }"));
    // The second input is valid JSON whose asset is a number. It gets the same message as bytes
    // that cannot be parsed.
    EXPECT_EQ(capture.count(LogLevel::Error, "MESH: meshes/t.gltf: not a readable glTF file"), 2u);
}

}  // namespace
}  // namespace pavouk::testing
