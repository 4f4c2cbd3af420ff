// Mesh colliders: geometry handed over directly or through the mesh loader, and bad mesh data.

#include "physics_fixture.h"

namespace pavouk::testing {
namespace {

TEST_F(PhysicsTest, MeshColliderTakesRaysFromAboveOnly) {
    auto& ground = object("ground", {0, 2, 0}).addComponent<MeshCollider>();
    // flatGrid(10, 8) spans -10 to 10, so doubling x and z makes the mesh reach from -20 to 20.
    // The ray at x = 15 can only hit if the scale is applied, and no step runs in between to apply
    // it.
    ground.setMesh(flatGrid(10, 8));
    ground.transform().setLocalScale({2, 1, 2});  // now 40 units wide
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({15, 10, 15}, {0, -1, 0}, 100, LayerMask::all(), hit));
    EXPECT_EQ(hit.collider, &ground);
    EXPECT_NEAR(hit.point.y, 2, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_FALSE(physics.raycast({15, -10, 15}, {0, 1, 0}, 100, LayerMask::all()))
        << "back faces do not stop rays";
    // x = 25 is 5 units past the scaled edge at 20.
    EXPECT_FALSE(physics.raycast({25, 10, 0}, {0, -1, 0}, 100, LayerMask::all())) << "beyond its edge";
    const Bounds b = ground.bounds();
    EXPECT_NEAR(b.min.x, -20, 1e-4f);
    EXPECT_NEAR(b.max.z, 20, 1e-4f);
}

TEST_F(PhysicsTest, MeshPathsResolveThroughTheLoader) {
    std::vector<std::string> asked;
    auto& hill = object("hill", {0, 0, 0}).addComponent<MeshCollider>();
    hill.mesh.path = "meshes/hill.json";
    steps(1);
    EXPECT_EQ(captured.count(LogLevel::Error,
                             "MeshCollider on 'hill' names mesh 'meshes/hill.json' but no mesh loader"),
              1u);
    // Without a loader the collider has no geometry, so the ray passes through where the hill
    // would be.
    EXPECT_FALSE(physics.raycast({0, 10, 0}, {0, -1, 0}, 100, LayerMask::all()));

    physics.setMeshLoader([&](const AssetRef& ref) -> std::shared_ptr<const MeshData> {
        asked.push_back(ref.path);
        // Any path but the hill's yields null, which stands for a mesh that could not be loaded.
        return ref.path == "meshes/hill.json" ? std::make_shared<const MeshData>(flatGrid(5, 2)) : nullptr;
    });
    // Switching the collider off and on makes it look for its mesh again after the first failure.
    hill.setEnabled(false);
    hill.setEnabled(true);
    auto& lost = object("lost", {50, 0, 0}).addComponent<MeshCollider>();
    lost.mesh.path = "meshes/lost.json";
    steps(1);
    EXPECT_TRUE(physics.raycast({0, 10, 0}, {0, -1, 0}, 100, LayerMask::all()));
    // The exact list also shows that each path is asked for once, the failed one included.
    EXPECT_EQ(asked, (std::vector<std::string>{"meshes/hill.json", "meshes/lost.json"}));
    EXPECT_EQ(captured.count(LogLevel::Error,
                             "MeshCollider on 'lost' names mesh 'meshes/lost.json', which could not"),
              1u);
}

TEST_F(PhysicsTest, BadMeshDataIsNamedAndLeftOut) {
    struct Case {
        const char* what;
        MeshData mesh;
        const char* message;
    };
    // One cell gives 4 vertices and 6 indices, so valid indices run from 0 to 3 and 99 is out of
    // range.
    MeshData outOfRange = flatGrid(1, 1);
    outOfRange.indices[4] = 99;
    MeshData notFinite = flatGrid(1, 1);
    notFinite.positions[2].y = std::numeric_limits<float>::infinity();
    MeshData ragged = flatGrid(1, 1);
    // The extra index makes 7: two whole triangles and one left over.
    ragged.indices.push_back(0);
    Case cases[] = {
        {"index out of range", outOfRange, "index 4 (99) is beyond its 4 vertices"},
        {"vertex not finite", notFinite, "vertex 2 is not finite"},
        {"no triangles", MeshData{}, "a mesh without triangles"},
        {"ragged indices", ragged, "7 indices, not a multiple of three"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        captured.clear();
        auto& m = object(c.what, {0, 0, 0}).addComponent<MeshCollider>();
        m.setMesh(c.mesh);
        steps(1);
        // The two counts are added because the test does not fix the level, only that the message
        // appears once.
        EXPECT_EQ(captured.count(LogLevel::Error, c.message) + captured.count(LogLevel::Warning, c.message),
                  1u);
        EXPECT_TRUE(captured.contains(std::string("MeshCollider on '") + c.what + "'"));
        steps(1);
        EXPECT_EQ(captured.lines().size(), 1u) << "said once";
        // The object goes before the next case, so that only one bad mesh is in the world at a
        // time.
        world.destroy(m.object());
    }
    // The ragged one still works with its whole triangles.
    auto& m = object("ragged again", {0, 0, 0}).addComponent<MeshCollider>();
    m.setMesh(ragged);
    // The point (0.5, 0.5) lies in the grid's second triangle, whose indices come just before the
    // leftover one.
    EXPECT_TRUE(physics.raycast({0.5f, 1, 0.5f}, {0, -1, 0}, 10, LayerMask::all()));
}

}  // namespace
}  // namespace pavouk::testing
