// Every shipped mesh and material loads cleanly: a typo in content shows up here, not as a magenta
// box in a level.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "render/material.h"
#include "render_fixture.h"
#include "spider_layout.h"

namespace pavouk::testing {
namespace {

namespace fs = std::filesystem;

// Collects the files under one content folder, subfolders included, whose extension (dot and all,
// as in ".json") is in the set. Paths come back relative to the content root with forward slashes,
// such as "materials/wood_planks.json", the form the loaders take. A missing folder makes the
// iterator throw, which fails the test.
std::vector<std::string> contentFiles(const std::string& folder, const std::set<std::string>& extensions) {
    std::vector<std::string> out;
    const fs::path root(PAVOUK_CONTENT_DIR);
    for (const auto& e : fs::recursive_directory_iterator(root / folder))
        if (e.is_regular_file() && extensions.count(e.path().extension().string()) &&
            e.path().filename() != "layout.json")
            out.push_back(fs::relative(e.path(), root).generic_string());
    // Directory order is unspecified; sorting keeps failures in the same order from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// Joins every line that is not Info, so a mere warning fails a test too, and comparing the text
// itself prints the messages on failure.
std::string problems(const LogCapture& capture) {
    std::string out;
    for (const LogLine& l : capture.lines())
        if (l.level != LogLevel::Info) out += l.text + "\n";
    return out;
}

TEST(Content, EveryMeshLoadsWithoutComplaint) {
    RenderWorld r;
    const auto files = contentFiles("meshes", {".json", ".gltf", ".glb"});
    // Without a minimum, a wrong folder or filter could leave the list empty and the loop would
    // pass having checked nothing.
    ASSERT_GT(files.size(), 30u);
    for (const std::string& path : files) {
        const auto mesh = r.meshes->load(path);
        EXPECT_FALSE(mesh->fallback) << path;
        EXPECT_GT(mesh->data.triangleCount(), 0u) << path;
        // Nothing hangs far below its origin: props and buildings stand on theirs.
        EXPECT_GT(mesh->bounds.min.y, -2.0f) << path;
    }
    EXPECT_EQ(problems(r.capture), "");
}

TEST(Content, EveryMaterialParsesWithoutComplaint) {
    Log log;
    LogCapture capture(log);
    Content content(PAVOUK_CONTENT_DIR);
    MaterialLibrary library(&content, log);
    const auto files = contentFiles("materials", {".json"});
    ASSERT_GT(files.size(), 20u);
    std::set<std::vector<float>> colors;
    for (const std::string& path : files) {
        const Material& m = library.get(path);
        EXPECT_FALSE(m.fallback) << path;
        if (!m.texture.empty()) {
            EXPECT_TRUE(content.resolve(m.texture)) << path << ": " << m.texture;
        }
        // The key is colour and emissive only: two materials that differ just in texture or blend
        // share one entry, and the count below falls short.
        colors.insert({m.color.x, m.color.y, m.color.z, m.color.w, m.emissive.x, m.emissive.y, m.emissive.z});
    }
    EXPECT_EQ(colors.size(), files.size()) << "each material looks different";
    EXPECT_EQ(problems(capture), "");
}

TEST(Content, SpiderLayoutNamesItsBonesAndPartsConsistently) {
    const nlohmann::json layout = spiderLayout();
    ASSERT_FALSE(layout.is_discarded());
    std::set<std::string> names{""};
    for (const auto& b : layout["bones"]) {
        // The parent is looked up before the bone's own name goes in, so a bone naming itself or a
        // later bone fails.
        EXPECT_TRUE(names.count(b["parent"].get<std::string>())) << "parent before child: " << b["name"];
        EXPECT_TRUE(names.insert(b["name"].get<std::string>()).second)
            << "bone names are unique: " << b["name"];
    }
    // The set began with one entry that is no bone, hence 1 + 2 + 16 = 19 names for 18 bones.
    EXPECT_EQ(names.size(), 1u + 2 + 16) << "body, head, eight two-segment legs";

    RenderWorld r;
    SceneObject& spider = buildSpider(r.world, Vec3(0), 0);
    auto* skin = spider.getComponent<SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->partCount(), layout["parts"].size());
    // It stands on the ground and spans about three metres from foot to foot.
    const Bounds b = skin->bounds();
    EXPECT_NEAR(b.min.y, 0, 0.1f);
    EXPECT_GT(b.size().x, 2.5f);
    EXPECT_LT(b.size().x, 3.5f);
    EXPECT_EQ(problems(r.capture), "");
}

}  // namespace
}  // namespace pavouk::testing
