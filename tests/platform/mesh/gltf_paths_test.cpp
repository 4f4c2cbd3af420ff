/*
 * Puts the same buffer inside and outside a scratch content folder, then loads models that reach
 * it by different uris. Each model has its own file name and a new log, content and library, so
 * neither a cached mesh nor an earlier message can decide a later case.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/content.h"
#include "core/log.h"
#include "gltf_files.h"
#include "mesh/mesh_library.h"
#include "scratch_dir.h"

namespace pavouk::testing {
namespace {

namespace fs = std::filesystem;

// A model's buffer uri is a path like any other: it may not lead out of the content folder.
TEST(GltfPathsTest, BuffersOutsideTheContentFolderAreRefusedLinksAndEscapesIncluded) {
    TempDir dir("pavouk-gltf");
    const fs::path root = dir / "content";
    fs::create_directories(root / "meshes" / "parts");
    fs::create_directories(dir / "private");
    // Both copies hold the same valid bytes, so a refusal comes from where the path leads and not
    // from the data.
    auto [json, bin] = gltfParts(GltfSpec{});
    writeText(root / "meshes" / "parts" / "tri.bin", bin);
    writeText(dir / "private" / "tri.bin", bin);
    fs::create_symlink(dir / "private" / "tri.bin", root / "meshes" / "leak.bin");
    // Uris start at the model's folder, content/meshes: two steps up reach the scratch folder,
    // where private/tri.bin does exist. leak.bin has no dots at all, and only following the link
    // shows that it leaves.
    const struct {
        const char* uri;
        bool loads;
    } cases[] = {
        {"parts/tri.bin", true},
        {"parts/../parts/tri.bin", true},
        {"../../private/tri.bin", false},
        {"%2e%2e/%2e%2e/private/tri.bin", false},
        {"leak.bin", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        json["buffers"][0]["uri"] = c.uri;
        const std::string file = "meshes/m" + std::to_string(n++) + ".gltf";
        writeText(root / file, json.dump());
        Log log;
        LogCapture captured(log);
        const Content content(root);
        MeshLibrary library(&content, log);
        EXPECT_EQ(!library.load(file)->fallback, c.loads) << c.uri;
        if (!c.loads) {
            EXPECT_TRUE(captured.contains("MESH: " + file + ": refers to ")) << c.uri;
        }
    }
    // Absolute paths too.
    json["buffers"][0]["uri"] = (dir / "private" / "tri.bin").string();
    writeText(root / "meshes" / "abs.gltf", json.dump());
    Log log;
    const Content content(root);
    MeshLibrary library(&content, log);
    EXPECT_TRUE(library.load("meshes/abs.gltf")->fallback);
}

}  // namespace
}  // namespace pavouk::testing
