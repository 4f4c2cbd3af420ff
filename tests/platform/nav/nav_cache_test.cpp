/*
 * Checks the mesh cache on disk: a first load builds and saves, a later one with the same input
 * reads the file back, and a damaged, foreign or outdated file leads to a rebuild. The tests go
 * through loadOrBuildNavMesh and read the outcome from the load report, the captured log and the
 * files in a temporary directory. Files are named either by a key computed from geometry and
 * settings or by a named entry, and the tests cover both.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "nav/nav_cache.h"
#include "nav_test_level.h"

namespace pavouk::nav_test {
namespace {

// Binary mode keeps the bytes unchanged on every platform, which the byte-for-byte comparisons
// need. A file that cannot be opened reads as an empty string.
std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    // Truncates first, so a shorter damaged version keeps no tail of the old file. The stream
    // closes on return, before a load reads the file again.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The order of directory entries is unspecified, so the tests compare the result only with an
// empty or one-element list.
std::vector<std::string> filesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    return names;
}

// Nearest points at a few probes: two meshes of the same input must answer alike.
std::vector<Vec3> probe(std::unique_ptr<NavMesh> mesh) {
    Log log;
    World world(log);
    // The mesh is moved into a service of its own, so a probed mesh is used up by the call.
    auto& nav = world.addService(std::make_unique<NavigationService>(world));
    nav.setNavMesh(std::move(mesh));
    std::vector<Vec3> out;
    for (const Vec3 p : {Vec3(-5, 1, -5), Vec3(5, 0, 0), Vec3(0, 0, 12), Vec3(29, 0.5f, 2)}) {
        // The result of the query is not checked; starting from a fixed value keeps the comparison
        // of two meshes well defined.
        Vec3 q(-1000);
        nav.findNearestPoint(p, 3, q);
        out.push_back(q);
    }
    return out;
}

// GoogleTest creates a new fixture for each test, so log, directory and level are not shared
// between them. The capture is bound to log and therefore has to be declared after it.
struct NavCache : ::testing::Test {
    Log log;
    LogCapture capture{log};
    TempDir dir;
    NavGeometry level = smallLevel();
    NavBuildSettings settings;

    std::unique_ptr<NavMesh> load(NavLoadReport& report) {
        return loadOrBuildNavMesh(level, settings, dir.path(), log, {}, &report);
    }
};

TEST_F(NavCache, SecondLoadReadsTheFileInsteadOfBuilding) {
    NavLoadReport first, second;
    auto built = load(first);
    ASSERT_NE(built, nullptr);
    EXPECT_FALSE(first.fromCache);
    EXPECT_TRUE(std::filesystem::exists(first.file));
    // Sixteen hexadecimal digits are the full width of the 64-bit cache key.
    EXPECT_TRUE(std::regex_match(first.file.filename().string(), std::regex("navmesh-[0-9a-f]{16}\\.bin")));
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{first.file.filename().string()})
        << "no temporary left";

    auto cached = load(second);
    ASSERT_NE(cached, nullptr);
    EXPECT_TRUE(second.fromCache);
    EXPECT_TRUE(cached->fromCache());
    EXPECT_EQ(second.file, first.file);
    EXPECT_EQ(cached->polygonCount(), built->polygonCount());
    EXPECT_EQ(cached->tileCount(), built->tileCount());
    EXPECT_EQ(cached->linkCount(), built->linkCount());
    // Comes after the count checks because probe consumes both meshes. The points are compared
    // exactly, as a mesh read back must not differ even by rounding.
    EXPECT_EQ(probe(std::move(cached)), probe(std::move(built)));
    EXPECT_EQ(capture.count(LogLevel::Warning), 0u);
}

TEST_F(NavCache, KeyFollowsEveryInput) {
    const std::uint64_t base = navCacheKey(level, settings);
    // The level is built anew here, so the key has to come from the content and not from the
    // identity of the objects.
    EXPECT_EQ(navCacheKey(smallLevel(), NavBuildSettings{}), base) << "same input, same key";
    struct Case {
        const char* name;
        std::function<void(NavGeometry&, NavBuildSettings&)> change;
    };
    const Case cases[] = {
        {"a moved box", [](NavGeometry& g, NavBuildSettings&) { g.addBox(Mat4(1), Vec3(0), Vec3(1), {}); }},
        {"an obstacle instead of ground",
         [](NavGeometry& g, NavBuildSettings&) { g.addBox(Mat4(1), Vec3(0), Vec3(1), {.walkable = false}); }},
        {"another area",
         [](NavGeometry& g, NavBuildSettings&) { g.addBox(Mat4(1), Vec3(0), Vec3(1), {.area = 3}); }},
        {"one more link",
         [](NavGeometry& g, NavBuildSettings&) { g.addLink({.start = Vec3(1), .end = Vec3(2)}); }},
        {"agent radius", [](NavGeometry&, NavBuildSettings& s) { s.agentRadius = 0.4f; }},
        {"cell size", [](NavGeometry&, NavBuildSettings& s) { s.cellSize = 0.3f; }},
        {"partition", [](NavGeometry&, NavBuildSettings& s) { s.partition = NavPartition::Monotone; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes a fresh copy, so a differing key can be put down to that one change.
        NavGeometry g = smallLevel();
        NavBuildSettings s;
        c.change(g, s);
        EXPECT_NE(navCacheKey(g, s), base);
    }
}

TEST_F(NavCache, DamagedFileIsRebuiltAndReplaced) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> damage;
    };
    const Case cases[] = {
        {"empty", [](const std::string&) { return std::string(); }},
        {"cut in half", [](const std::string& b) { return b.substr(0, b.size() / 2); }},
        {"one byte flipped",
         [](const std::string& b) {
             std::string d = b;
             // Flips a single bit, so the byte is sure to change while the file keeps its length.
             // A size check alone would not notice it.
             d[d.size() / 2] = static_cast<char>(d[d.size() / 2] ^ 0x20);
             return d;
         }},
        {"text", [](const std::string&) { return std::string("not a navigation mesh at all\n"); }},
        {"extra bytes", [](const std::string& b) { return b + "trailing"; }},
    };
    NavLoadReport report;
    ASSERT_NE(load(report), nullptr);
    // The undamaged bytes serve twice: each case derives its damage from them, and the rebuilt
    // file is compared with them.
    const std::string good = readBytes(report.file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the warnings of earlier cases would add up and the count of one would fail.
        capture.clear();
        writeBytes(report.file, c.damage(good));
        NavLoadReport again;
        const auto mesh = load(again);
        ASSERT_NE(mesh, nullptr);
        EXPECT_FALSE(again.fromCache);
        EXPECT_TRUE(again.rebuiltDamagedFile);
        EXPECT_EQ(capture.count(LogLevel::Warning, report.file.string()), 1u) << "the line names the file";
        EXPECT_TRUE(capture.contains("rebuilding"));
        // Equality byte for byte also demands that the same input is built and saved identically
        // each time.
        EXPECT_EQ(readBytes(report.file), good) << "replaced by a good file";
    }
}

TEST_F(NavCache, FileOfOtherInputUnderTheSameNameIsNotTrusted) {
    NavLoadReport report;
    ASSERT_NE(load(report), nullptr);
    // Another level's file copied over this level's name.
    const NavGeometry other = smallLevel(false);
    const auto otherMesh = loadOrBuildNavMesh(other, settings, dir.path(), log);
    ASSERT_NE(otherMesh, nullptr);
    // The target already exists from the first load, and copy_file would fail without the
    // overwrite option. The copied file is intact in itself, so only a comparison with the input
    // it was built from can tell that it does not belong here.
    std::filesystem::copy_file(dir.path() / navCacheFileName(navCacheKey(other, settings)), report.file,
                               std::filesystem::copy_options::overwrite_existing);
    NavLoadReport again;
    const auto mesh = load(again);
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(again.fromCache);
    // The other level has no link, so a count of 1 shows whose geometry was used.
    EXPECT_EQ(mesh->linkCount(), 1) << "built from this level's input";
    EXPECT_TRUE(capture.contains("built from other input"));
}

TEST_F(NavCache, NamedEntryIsReplacedWhenItsLevelChanges) {
    NavBuildOptions options;
    options.cacheEntry = "Hra 2";
    NavLoadReport first, changed, again;
    ASSERT_NE(loadOrBuildNavMesh(level, settings, dir.path(), log, options, &first), nullptr);
    EXPECT_EQ(first.file.filename().string(), navCacheEntryFileName("Hra 2"));
    EXPECT_TRUE(
        std::regex_match(first.file.filename().string(), std::regex("navmesh-Hra_2-[0-9a-f]{8}\\.bin")));
    // The file name shows the space as an underscore, so the hexadecimal part has to keep such
    // entries apart.
    EXPECT_NE(navCacheEntryFileName("Hra 2"), navCacheEntryFileName("Hra_2")) << "names differing in a space";

    // The level is edited: its one file is rebuilt in place, with an info line, never a warning.
    const NavGeometry edited = smallLevel(false);
    const auto mesh = loadOrBuildNavMesh(edited, settings, dir.path(), log, options, &changed);
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(changed.fromCache);
    EXPECT_TRUE(changed.replacedStaleFile);
    EXPECT_FALSE(changed.rebuiltDamagedFile);
    EXPECT_EQ(changed.file, first.file);
    EXPECT_EQ(capture.count(LogLevel::Info, "out of date"), 1u);
    EXPECT_EQ(capture.count(LogLevel::Warning), 0u);
    // The entry's name does not depend on the geometry, so the edited level reuses the file and no
    // outdated one is left beside it.
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{first.file.filename().string()});

    // The edited level's mesh is what the entry holds now.
    ASSERT_NE(loadOrBuildNavMesh(edited, settings, dir.path(), log, options, &again), nullptr);
    EXPECT_TRUE(again.fromCache);
}

TEST_F(NavCache, UnwritableCacheStillGivesAMesh) {
    // A file where the cache directory should be.
    const auto blocked = dir.path() / "blocked";
    // No directory can be created at a path already taken by a regular file, so saving must fail.
    // That may cost only the cache, not the mesh.
    writeBytes(blocked, "x");
    NavLoadReport report;
    const auto mesh = loadOrBuildNavMesh(level, settings, blocked, log, {}, &report);
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(capture.contains("cannot save the navigation mesh cache"));
    EXPECT_FALSE(report.fromCache);
}

TEST_F(NavCache, NothingWalkableIsNotCached) {
    NavGeometry g;
    g.addBox(Mat4(1), Vec3(0), Vec3(4), {.walkable = false});
    EXPECT_EQ(loadOrBuildNavMesh(g, settings, dir.path(), log), nullptr);
    // A failed build leaves no file behind, so a later load cannot mistake it for a cached result.
    EXPECT_TRUE(filesIn(dir.path()).empty());
}

}  // namespace
}  // namespace pavouk::nav_test
