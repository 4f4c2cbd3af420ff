/*
 * Tests the way from scene text to a mesh installed in the navigation service. The fixture parses
 * JSON into scene data, the hook makes a preparation from it, and applying that to the world
 * replaces or clears the service's mesh. Most checks then query the service or look for a line in
 * the captured log. The cache, the content root and the asset files share one temporary folder.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/content.h"
#include "nav/nav_scene_hook.h"
#include "nav/nav_types.h"
#include "nav_test_level.h"
#include "scene/scene_parser.h"

namespace pavouk::nav_test {
namespace {

// The small level as a scene: the isle is turned half round (its landing child sits on its far
// side in its own axes), and a disabled source that would bridge the gap must not count.
constexpr const char* kLevel = R"({"scene": "Hra", "objects": [
  {"name": "Floor", "position": [0, -0.1, 0],
   "components": [{"type": "NavMeshSource", "size": [20, 0.2, 20]}]},
  {"name": "Crate", "position": [5, 1, 0],
   "components": [{"type": "NavMeshSource", "size": [2, 2, 2], "walkable": false}]},
  {"name": "Bridge", "position": [0, -0.1, 11.5],
   "components": [{"type": "NavMeshSource", "enabled": false, "size": [4, 0.2, 3]}]},
  {"name": "Isle", "position": [0, -0.1, 16], "rotation": [0, 180, 0],
   "components": [{"type": "NavMeshSource", "size": [6, 0.2, 6]}],
   "children": [{"name": "Landing", "position": [0, 0.1, 2.8]}]},
  {"name": "Edge", "position": [0, 0, 9.8]},
  {"name": "Jump", "components": [{"type": "NavMeshLink", "start": "Edge", "end": "Isle/Landing"}]}
]})";

// Members are built in the order they are declared: the capture and the world need the log, and
// the content needs the folder's path. They go in reverse order, so the log outlives the world.
struct NavSceneHookTest : ::testing::Test {
    Log log;
    LogCapture capture{log};
    TempDir cache;
    Content content{cache.path()};
    World world{log};
    NavigationService* nav = nullptr;

    void SetUp() override {
        // The parser works from the world's type registry, so the navigation components have to be
        // in it before a scene is parsed.
        registerNavTypes(world.types());
        nav = &world.addService(std::make_unique<NavigationService>(world));
    }
    SceneData parse(const char* text) {
        SceneParser parser(world.types(), world.layers(), content, log);
        auto scene = parser.parseSceneText("scenes/Hra.json", text);
        EXPECT_TRUE(scene.has_value()) << "the test scene parses";
        return scene ? std::move(*scene) : SceneData{};
    }
    void load(NavSceneHook& hook, const SceneData& scene) {
        auto preparation = hook.prepare(scene, content, log);
        // A failed ASSERT leaves only this helper; the calling test runs on, which is why the
        // tests check the mesh again.
        ASSERT_NE(preparation, nullptr);
        preparation->apply(world);
    }
};

TEST_F(NavSceneHookTest, BuildsTheSceneOnceThenReadsItFromTheCache) {
    NavSceneHook hook(NavBuildSettings{}, cache.path() / "nav");
    const SceneData scene = parse(kLevel);
    load(hook, scene);
    ASSERT_NE(nav->navMesh(), nullptr);
    EXPECT_FALSE(nav->navMesh()->fromCache());
    EXPECT_TRUE(capture.contains("NAV: Hra: navigation mesh built"));
    // The link's far end comes from the landing child: its local z of 2.8, turned half round with
    // the isle, is 16 - 2.8 = 13.2 in the world, the same as kLinkEnd.
    EXPECT_EQ(nav->navMesh()->linkCount(), 1);

    Vec3 p(0);
    // The disabled bridge would fill z 10 to 13 exactly, so its middle is where a wrongly counted
    // source would show.
    EXPECT_FALSE(nav->findNearestPoint(Vec3(0, 0, 11.5f), 0.5f, p)) << "the disabled bridge is left out";
    // The crate's top is at y = 2 and the query starts at 2.1, so a walkable top would be well
    // within the radius of 0.5.
    EXPECT_FALSE(nav->findNearestPoint(kObstacle + Vec3(0, 1.1f, 0), 0.5f, p)) << "the crate is an obstacle";
    // The link joins the floor to the isle: a path there is complete and crosses it.
    NavMeshAgent& a = world.createObject("spider").addComponent<NavMeshAgent>();
    ASSERT_TRUE(a.setDestination(kLinkedIsle));
    bool crossed = false;
    // Allows 600 steps, ten seconds. The crossing is noted step by step, as the agent has left the
    // link again by the time it arrives.
    for (int i = 0; i < 600 && flatDistance(a.transform().position(), kLinkedIsle) > 0.1f; ++i) {
        world.step(1.0f / 60);
        crossed = crossed || a.isOnOffMeshLink();
    }
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
    EXPECT_TRUE(crossed);
    EXPECT_LT(flatDistance(a.transform().position(), kLinkedIsle), 0.1f);

    // Emptied so that the cache message below can only come from the second load.
    capture.clear();
    load(hook, parse(kLevel));
    ASSERT_NE(nav->navMesh(), nullptr);
    EXPECT_TRUE(nav->navMesh()->fromCache());
    EXPECT_TRUE(capture.contains("NAV: Hra: navigation mesh read from the cache"));
    EXPECT_TRUE(a.isOnNavMesh()) << "agents carry on over the new mesh";
}

TEST_F(NavSceneHookTest, SceneWithoutSourcesClearsTheMesh) {
    NavSceneHook hook(NavBuildSettings{}, {});
    // A real mesh goes in first; otherwise the null check below would hold even if the hook did
    // nothing.
    load(hook, parse(kLevel));
    ASSERT_NE(nav->navMesh(), nullptr);
    load(hook, parse(R"({"scene": "menu", "objects": [{"name": "Camera"}]})"));
    EXPECT_EQ(nav->navMesh(), nullptr);
    EXPECT_EQ(capture.count(LogLevel::Warning), 0u) << "a scene without navigation is nothing to warn about";
}

TEST_F(NavSceneHookTest, MeshSourcesComeFromTheLoaderAndFailuresAreNamed) {
    const auto loader = [](std::string_view path) -> std::optional<MeshData> {
        if (path != "meshes/plaza.json") return std::nullopt;
        MeshData quad;  // 12 × 12 m, facing up
        quad.positions = {Vec3(-6, 0, -6), Vec3(-6, 0, 6), Vec3(6, 0, 6), Vec3(6, 0, -6)};
        // Both triangles wind so that they face up: for 0, 1, 2 the edges (0, 0, 12) and (12, 0,
        // 12) have the cross product (0, 144, 0).
        quad.indices = {0, 1, 2, 0, 2, 3};
        return quad;
    };
    NavSceneHook hook(NavBuildSettings{}, {}, loader);
    // Asset references must name content files; the loader stands in for reading them.
    std::filesystem::create_directories(cache.path() / "meshes");
    for (const char* name : {"plaza.json", "gone.json"})
        std::ofstream(cache.path() / "meshes" / name) << "{}";
    load(hook, parse(R"({"scene": "Hra 2", "objects": [
      {"name": "Plaza", "position": [40, 0, 0],
       "components": [{"type": "NavMeshSource", "shape": "Mesh", "mesh": "meshes/plaza.json"}]},
      {"name": "Broken", "components": [{"type": "NavMeshSource", "shape": "Mesh", "mesh": "meshes/gone.json"}]},
      {"name": "Empty", "components": [{"type": "NavMeshSource", "shape": "Mesh"}]}
    ]})"));
    // One good source is enough for a mesh; the two broken ones are reported and left out.
    ASSERT_NE(nav->navMesh(), nullptr);
    Vec3 p(0);
    EXPECT_TRUE(nav->findNearestPoint(Vec3(40, 0, 0), 0.2f, p)) << "the plaza, placed by its object";
    // Objects are counted from 0, so 1 is "Broken" and 2 is "Empty".
    EXPECT_TRUE(
        capture.contains("scenes/Hra.json: /objects/1/components/0: cannot load mesh \"meshes/gone.json\""));
    EXPECT_TRUE(capture.contains("/objects/2/components/0/mesh: a Mesh source needs a mesh"));
}

TEST_F(NavSceneHookTest, SourcesWithNothingWalkableLeaveNoMeshAndSayWhere) {
    NavSceneHook hook(NavBuildSettings{}, {});
    load(hook, parse(R"({"scene": "Hra 4", "objects": [
      {"name": "Wall", "components": [{"type": "NavMeshSource", "size": [10, 3, 10], "walkable": false}]}
    ]})"));
    EXPECT_EQ(nav->navMesh(), nullptr);
    EXPECT_TRUE(capture.contains("NAV: Hra 4: nothing is walkable"));
}

}  // namespace
}  // namespace pavouk::nav_test
