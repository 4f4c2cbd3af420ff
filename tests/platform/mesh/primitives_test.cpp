/*
 * Checks the shape generators by geometry instead of by stored vertex lists. Solids go through one
 * parameterised test that compares their enclosed volume with the formula for the ideal solid and
 * looks for open edges and inward normals. Plane and terrain are open surfaces, so they get tests
 * of their own for facing, height and colour. The last tests cover merging, transformed bounds and
 * validation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "mesh/mesh_ops.h"
#include "mesh/primitives.h"
#include "mesh_checks.h"

namespace pavouk::testing {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct ClosedShape {
    const char* name;
    std::function<MeshData()> make;
    float volume;     // of the ideal solid
    float tolerance;  // relative, for the faceting of round shapes
};

class ClosedShapes : public ::testing::TestWithParam<ClosedShape> {};

TEST_P(ClosedShapes, AreClosedOutwardAndEncloseTheirVolume) {
    const ClosedShape& s = GetParam();
    const MeshData m = s.make();
    EXPECT_EQ(validateMesh(m), "");
    EXPECT_EQ(closedSurfaceFault(m), "");
    // The tolerance scales with the volume: 2% of the unit sphere's 4.19 allows about 0.08.
    // Flat-faced solids get 1e-5, which leaves room for rounding only.
    EXPECT_NEAR(signedVolume(m), s.volume, s.volume * s.tolerance) << "a negative volume means inward faces";
    // This has to stop the test on failure, because the loop uses one index for both arrays.
    ASSERT_EQ(m.normals.size(), m.positions.size());
    const Vec3 centre = computeBounds(m).center();
    for (std::size_t i = 0; i < m.normals.size(); ++i) {
        EXPECT_NEAR(glm::length(m.normals[i]), 1.0f, 1e-4f);
        // All these solids are convex: a vertex normal never points back toward the centre.
        EXPECT_GE(glm::dot(m.normals[i], m.positions[i] - centre), -1e-4f) << "vertex " << i;
    }
}

MeshData box() {
    return makeBox({2, 3, 4});
}
MeshData sphere() {
    return makeSphere(1, 48, 24);
}
// A regular 64-sided prism inscribed in a cylinder holds about 0.16% less than the cylinder, well
// within the 1% allowed.
MeshData cylinder() {
    return makeCylinder(1, 1, 2, 64);
}
// The radius shrinks from 1 to 0.5 over height 3, so the volume is pi * 3 * (1 + 0.5 + 0.25) / 3 =
// 1.75 pi.
MeshData frustum() {
    return makeCylinder(1, 0.5f, 3, 64);
}
MeshData cone() {
    return makeCone(1, 3, 64);
}
// The height of 3 includes both caps. That leaves 3 - 2 * 0.5 = 2 for the straight part, and the
// caps together make one sphere of radius 0.5.
MeshData capsule() {
    return makeCapsule(0.5f, 3, 48, 24);
}
// Half of the 2 by 1 by 4 box, so the volume is 4.
MeshData wedge() {
    return makeWedge({2, 1, 4});
}
// The second argument scales the top face: the bottom is 2 * 4 = 8, the top 1 * 1 = 1 and the
// middle 1.5 * 2.5 = 3.75, so the volume is (8 + 1 + 15) / 6 = 4.
MeshData taper() {
    return makeTaper({2, 1, 4}, {0.5f, 0.25f}, {0.3f, -0.2f});
}
// The top shrinks to a point: 2 * 2 * 3 / 3 = 4. The closedness check welds corners by position
// and skips edges of zero length, so corners that meet at the tip do no harm.
MeshData pyramid() {
    return makeTaper({2, 3, 2}, {0, 0}, {0, 0});
}
// The top shrinks in x only and leaves an edge of length 2 along z, a triangular prism of volume 2
// * 3 / 2 * 2 = 6.
MeshData ridge() {
    return makeTaper({2, 3, 2}, {0, 1}, {0, 0});
}

INSTANTIATE_TEST_SUITE_P(
    Mesh, ClosedShapes,
    ::testing::Values(
        ClosedShape{"box", box, 24, 1e-5f}, ClosedShape{"sphere", sphere, 4.0f / 3 * kPi, 0.02f},
        ClosedShape{"cylinder", cylinder, 2 * kPi, 0.01f},
        ClosedShape{"frustum", frustum, kPi * 3 * (1 + 0.5f + 0.25f) / 3, 0.01f},
        ClosedShape{"cone", cone, kPi, 0.01f},
        ClosedShape{"capsule", capsule, kPi * 0.25f * 2 + 4.0f / 3 * kPi * 0.125f, 0.02f},
        ClosedShape{"wedge", wedge, 4, 1e-5f},
        // A prismatoid: height / 6 × (bottom + top + 4 × middle section); the shift changes nothing.
        ClosedShape{"taper", taper, 4, 1e-5f}, ClosedShape{"pyramid", pyramid, 4, 1e-5f},
        ClosedShape{"ridge", ridge, 6, 1e-5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Primitives, BoxHasTwelveTrianglesAndFlatFaces) {
    const MeshData box = makeBox(Vec3(1));
    EXPECT_EQ(box.triangleCount(), 12u);
    EXPECT_EQ(computeBounds(box), (Bounds{Vec3(-0.5f), Vec3(0.5f)}));
    // Each triangle's own normal equals its vertices' normals: faces are flat.
    for (std::size_t i = 0; i < box.indices.size(); i += 3) {
        const Vec3 a = box.positions[box.indices[i]], b = box.positions[box.indices[i + 1]],
                   c = box.positions[box.indices[i + 2]];
        const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
        // Faces that meet at a corner need different normals there, so they cannot share a vertex.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(glm::dot(n, box.normals[box.indices[i + k]]), 1.0f, 1e-5f);
    }
}

TEST(Primitives, PlaneFacesUpInEveryCell) {
    const MeshData plane = makePlane({4, 2}, 3);
    // Three cells along each side, two triangles in each cell: 18.
    EXPECT_EQ(plane.triangleCount(), 2u * 3 * 3);
    EXPECT_EQ(computeBounds(plane), (Bounds{{-2, 0, -1}, {2, 0, 1}}));
    for (std::size_t i = 0; i < plane.indices.size(); i += 3) {
        const Vec3 a = plane.positions[plane.indices[i]], b = plane.positions[plane.indices[i + 1]],
                   c = plane.positions[plane.indices[i + 2]];
        EXPECT_GT(glm::cross(b - a, c - a).y, 0) << "triangle " << i / 3;
    }
}

TEST(Primitives, TerrainIsSeededFlatInTheMiddleAndColouredByHeight) {
    TerrainParams p;
    p.size = {200, 200};
    p.resolution = 40;
    p.height = 10;
    p.seed = 7;
    p.flatRadius = 30;
    p.colors = {{0, 1, 0, 1}, {1, 1, 1, 1}};
    const MeshData a = makeTerrain(p), b = makeTerrain(p);
    EXPECT_EQ(a.positions, b.positions) << "the same seed gives the same hills";
    p.seed = 8;
    EXPECT_NE(makeTerrain(p).positions, a.positions);

    float highest = 0;
    for (std::size_t i = 0; i < a.positions.size(); ++i) {
        const Vec3& v = a.positions[i];
        // Distance from the centre is measured on the ground, in x and z. Inside the radius the
        // height must be exactly 0, with no tolerance.
        if (std::hypot(v.x, v.z) < 30) {
            EXPECT_EQ(v.y, 0) << "inside the flat radius";
        }
        highest = std::max(highest, v.y);
        EXPECT_GT(a.normals[i].y, 0) << "a heightfield never faces down";
    }
    EXPECT_GT(highest, 2.0f) << "hills outside the flat centre";
    // The lowest ground takes the first color stop, the highest the last.
    const auto lowest = std::min_element(a.positions.begin(), a.positions.end(),
                                         [](const Vec3& l, const Vec3& r) { return l.y < r.y; });
    // The iterator's distance from the start is the vertex index, which picks the matching entry
    // in colors.
    EXPECT_EQ(a.colors[static_cast<std::size_t>(lowest - a.positions.begin())], Vec4(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(terrainHeight(p, 50, 60), terrainHeight(p, 50, 60));
}

TEST(MeshOps, MirroringKeepsTheOutsideOutAndBoundsFollowRotation) {
    MeshData merged;
    // A scale of -1 in x turns every triangle inside out, so appendMesh has to reverse the
    // winding. Without that the volume below would be -6 instead of 1 * 2 * 3 = 6.
    appendMesh(merged, makeBox({1, 2, 3}), glm::scale(Mat4(1), Vec3(-1, 1, 1)));
    EXPECT_EQ(closedSurfaceFault(merged), "");
    EXPECT_NEAR(signedVolume(merged), 6, 1e-4f);

    // The product applies from right to left: turn first, then move. The turn swaps the half
    // extents 1 and 3, so x becomes 10 - 3 to 10 + 3 and z becomes -1 to 1.
    const Mat4 quarterTurn = glm::translate(Mat4(1), Vec3(10, 0, 0)) * glm::mat4_cast(angleAxis(90, kUp));
    const Bounds b = transformBounds({{-1, -2, -3}, {1, 2, 3}}, quarterTurn);
    EXPECT_NEAR(b.min.x, 7, 1e-5f);
    EXPECT_NEAR(b.max.x, 13, 1e-5f);
    EXPECT_NEAR(b.min.z, -1, 1e-5f);
    EXPECT_NEAR(b.max.y, 2, 1e-5f);
}

TEST(MeshOps, ValidationNamesTheFault) {
    MeshData m = makeBox(Vec3(1));
    EXPECT_EQ(validateMesh(m), "");
    // The box has 36 indices and so uses at most 36 vertices, which puts 99 out of range.
    m.indices[4] = 99;
    EXPECT_NE(validateMesh(m).find("index 4 is 99"), std::string::npos);
    // Each fault starts from a new box, so validation sees one fault at a time.
    m = makeBox(Vec3(1));
    m.indices.pop_back();
    EXPECT_NE(validateMesh(m).find("not a whole number of triangles"), std::string::npos);
    m = makeBox(Vec3(1));
    m.normals.pop_back();
    EXPECT_NE(validateMesh(m).find("normals"), std::string::npos);
}

}  // namespace
}  // namespace pavouk::testing
