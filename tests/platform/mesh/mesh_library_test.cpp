#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/content.h"
#include "core/log.h"
#include "gltf_files.h"
#include "mesh/mesh_library.h"

namespace pavouk::testing {
namespace {

namespace fs = std::filesystem;

struct MeshLibraryTest : ::testing::Test {
    // The running test's name is part of the path, so tests do not see each other's files. The
    // members below build on one another, so their order matters: capture needs log, content needs
    // root, and library needs content and log.
    fs::path root = fs::path(PAVOUK_BINARY_DIR) / "test_content" /
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
    Log log;
    LogCapture capture{log};
    Content content{root};
    MeshLibrary library{&content, log};

    void SetUp() override {
        // Clears what an earlier run left behind. A folder that does not exist is not an error for
        // remove_all.
        fs::remove_all(root);
        fs::create_directories(root / "meshes");
    }
    void write(const std::string& path, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // any load. Binary mode keeps .glb data unchanged on every platform.
        std::ofstream(root / path, std::ios::binary) << bytes;
    }
};

TEST_F(MeshLibraryTest, LoadsOnceAndSharesTheAsset) {
    write("meshes/crate.json", R"({ "parts": [ { "shape": "box", "size": [1, 2, 1] } ] })");
    const auto a = library.load("meshes/crate.json");
    const auto b = library.load("meshes/crate.json");
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a->fallback);
    // The box is centred on the origin, so size 1, 2, 1 gives half extents 0.5, 1, 0.5.
    EXPECT_EQ(a->bounds, (Bounds{{-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}}));
    EXPECT_EQ(a->path, "meshes/crate.json");
    const auto data = library.loadData("meshes/crate.json");
    EXPECT_EQ(data.get(), &a->data) << "colliders share the cached triangles";
    EXPECT_NE(a->id, library.fallback()->id);
}

TEST_F(MeshLibraryTest, BadMeshesBecomeTheMagentaBoxAndAreReportedOnce) {
    write("meshes/broken.json", R"({ "parts": [ { "shape": "box", "size": "big" } ] })");
    for (const char* path : {"meshes/missing.json", "meshes/broken.json", "../escape.json", ""}) {
        // The repeats show that a failure is remembered: three loads of one path still leave a
        // single report in the log.
        for (int i = 0; i < 3; ++i) {
            const auto m = library.load(path);
            ASSERT_TRUE(m);
            EXPECT_TRUE(m->fallback) << path;
        }
    }
    EXPECT_EQ(
        capture.count(LogLevel::Error, "\"meshes/missing.json\" could not be read; drawing the stand-in box"),
        1u);
    // A broken file logs two different errors, one naming the field at fault and one saying that
    // the mesh failed to load.
    EXPECT_EQ(capture.count(LogLevel::Error, "MESH: meshes/broken.json: /parts/0/size"), 1u);
    EXPECT_EQ(capture.count(LogLevel::Error, "\"meshes/broken.json\" failed to load"), 1u);
    EXPECT_EQ(library.fallback()->data.colors.front(), Vec4(1, 0, 1, 1));
    // Unlike load, loadData returns null on failure, so its callers have to check.
    EXPECT_EQ(library.loadData("meshes/missing.json"), nullptr) << "no stand-in for colliders";
    EXPECT_EQ(library.fallback()->data.triangleCount(), 12u);
}

TEST_F(MeshLibraryTest, PicksTheReaderByContentNotByName) {
    GltfSpec gltf;
    gltf.translation = {0, 0, 0};
    // Both names mislead: binary data under .gltf, and glTF text under the .json name that recipes
    // use.
    write("meshes/binary_named_gltf.gltf", glbBytes(gltf));
    write("meshes/text.json", gltfText(gltf));
    const auto binary = library.load("meshes/binary_named_gltf.gltf");
    const auto text = library.load("meshes/text.json");
    EXPECT_FALSE(binary->fallback);
    EXPECT_FALSE(text->fallback);
    EXPECT_EQ(binary->data.positions, text->data.positions);
}

TEST_F(MeshLibraryTest, RecipesIncludeOtherRecipesAndGltf) {
    GltfSpec gltf;
    gltf.translation = {0, 0, 0};
    write("meshes/tri.glb", glbBytes(gltf));
    write("meshes/wheel.json", R"({ "parts": [ { "shape": "cylinder", "radius": 0.5, "height": 0.2 } ] })");
    write("meshes/cart.json", R"({ "parts": [
        { "shape": "recipe", "path": "meshes/wheel.json", "position": [-1, 0, 0] },
        { "shape": "recipe", "path": "meshes/wheel.json", "position": [1, 0, 0] },
        { "shape": "recipe", "path": "meshes/tri.glb", "position": [0, 3, 0] } ] })");
    const auto cart = library.load("meshes/cart.json");
    ASSERT_FALSE(cart->fallback);
    // Two wheels and the single triangle of tri.glb.
    EXPECT_EQ(cart->data.triangleCount(), 2 * library.load("meshes/wheel.json")->data.triangleCount() + 1);
    // The left wheel is centred at x = -1 with radius 0.5. The triangle is 1 high and raised by 3,
    // which gives the top of 4 below.
    EXPECT_NEAR(cart->bounds.min.x, -1.5f, 1e-5f);
    EXPECT_NEAR(cart->bounds.max.y, 4, 1e-5f);
    EXPECT_TRUE(library.contains("meshes/wheel.json")) << "included parts are cached too";
}

TEST_F(MeshLibraryTest, ARecipeIncludingItselfFails) {
    write("meshes/a.json", R"({ "parts": [ { "shape": "recipe", "path": "meshes/b.json" } ] })");
    write("meshes/b.json", R"({ "parts": [ { "shape": "recipe", "path": "meshes/a.json" } ] })");
    // a includes b and b includes a, so neither build can finish and the depth limit ends the
    // chain.
    EXPECT_TRUE(library.load("meshes/a.json")->fallback);
    EXPECT_TRUE(capture.contains("nests recipes deeper than"));
}

TEST_F(MeshLibraryTest, AddedGeometryIsServedByPath) {
    MeshData tri;
    tri.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // The order 0, 2, 1 makes the triangle face up: the edge along z crossed with the edge along x
    // points along +y.
    tri.indices = {0, 2, 1};
    const auto added = library.add("generated/tri", tri);
    EXPECT_EQ(library.load("generated/tri"), added);
    // No such file exists on disk, so an empty error log shows that the path was answered from
    // memory.
    EXPECT_EQ(capture.count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace pavouk::testing
