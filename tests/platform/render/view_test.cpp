/*
 * Checks what a camera sees and how it converts between world, screen and viewport coordinates.
 * The tests place boxes or a small skinned model, step the world so that a frame is drawn, and
 * then read the visibility that frame left behind. Bounds and projections are instead read
 * straight from the current transforms, without a step.
 */
#include <gtest/gtest.h>

#include "render/skinned_mesh_renderer.h"
#include "render_fixture.h"

namespace pavouk::testing {
namespace {

// Members are initialised in declaration order, so the world exists before the camera is made in
// it. gtest builds a new pair for each test.
struct ViewTest : ::testing::Test {
    RenderWorld r;
    Camera& cam = r.camera(Vec3(0));  // at the origin, looking along +z, 60° high, 1280×720
};

struct Placement {
    const char* name;
    Vec3 position;
    bool visible;
};

class BoxPlacements : public ViewTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(BoxPlacements, AreVisibleOnlyInsideTheView) {
    MeshRenderer& box = r.box(GetParam().position);
    EXPECT_FALSE(box.isVisible()) << "nothing is visible before a frame is drawn";
    r.step();
    EXPECT_EQ(box.isVisible(), GetParam().visible);
}

// At 10 units ahead the view reaches ±10.26 across and ±5.77 up and down; the unit box's far face
// (10.5 ahead) sees ±10.77.
INSTANTIATE_TEST_SUITE_P(Render, BoxPlacements,
                         ::testing::Values(Placement{"in_front", {0, 0, 10}, true},
                                           Placement{"behind", {0, 0, -10}, false},
                                           Placement{"beside", {30, 0, 10}, false},
                                           Placement{"above", {0, 12, 10}, false},
                                           Placement{"half_across_the_right_edge", {10.6f, 0, 10}, true},
                                           Placement{"just_past_the_right_edge", {11.35f, 0, 10}, false},
                                           Placement{"beyond_the_far_plane", {0, 0, 1001}, false},
                                           Placement{"around_the_camera", {0, 0, 0}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewTest, VisibilityFollowsTheLastFrameLayersAndEnabling) {
    MeshRenderer& box = r.box({0, 0, 10});
    r.step();
    ASSERT_TRUE(box.isVisible());
    box.transform().setPosition({0, 0, -10});
    EXPECT_TRUE(box.isVisible()) << "still the last drawn frame";
    r.step();
    EXPECT_FALSE(box.isVisible());

    // The box goes back in front of the camera, so that the layer mask alone can hide it.
    box.transform().setPosition({0, 0, 10});
    box.object().setLayer(5);
    cam.cullingMask = LayerMask{~(1u << 5)};
    r.step();
    EXPECT_FALSE(box.isVisible()) << "a layer the camera does not draw";
    // This camera looks along +z from 20 units behind the origin, so the box is 30 units ahead of
    // it. It draws layer 5 and nothing else, the very layer the first camera leaves out.
    SceneObject& second = r.world.createObject("Second");
    second.transform().setPosition({0, 0, -20});
    second.transform().setEulerAngles({0, 0, 0});
    second.addComponent<Camera>().cullingMask = LayerMask::only(5);
    r.step();
    EXPECT_TRUE(box.isVisible()) << "seen by any camera counts";

    box.setEnabled(false);
    r.step();
    EXPECT_FALSE(box.isVisible());
    box.setEnabled(true);
    r.step();
    EXPECT_TRUE(box.isVisible());
    // Two cameras are active but the box is drawn once, since the first one still masks layer 5.
    // The count covers the last frame alone, as the box was also drawn in earlier ones.
    EXPECT_EQ(r.render->stats().draws, 1);
}

// The quarter turn swaps the horizontal sizes: the length of 4 now lies along x, giving 5 ± 2, and
// the width of 2 along z, giving 0 ± 1. The height stays 1 ± 0.5. The local bounds ignore
// position, turn and scale.
TEST_F(ViewTest, BoundsFollowPlacementAndTheMeshKeepsItsOwn) {
    MeshRenderer& box = r.box({5, 1, 0}, {2, 1, 4});
    box.transform().setEulerAngles({0, 90, 0});
    const Bounds b = box.bounds();
    EXPECT_NEAR(b.min.x, 3, 1e-5f);
    EXPECT_NEAR(b.max.x, 7, 1e-5f);
    EXPECT_NEAR(b.min.z, -1, 1e-5f);
    EXPECT_NEAR(b.max.z, 1, 1e-5f);
    EXPECT_NEAR(b.max.y, 1.5f, 1e-5f);
    EXPECT_EQ(box.localBounds(), (Bounds{Vec3(-0.5f), Vec3(0.5f)}));

    MeshRenderer& none = r.box({1, 2, 3}, Vec3(1), 0, "");
    EXPECT_EQ(none.bounds(), (Bounds{{1, 2, 3}, {1, 2, 3}})) << "no mesh: a point at the object";
    MeshRenderer& missing = r.box({0, 0, 0}, Vec3(1), 0, "meshes/not_there.json");
    EXPECT_EQ(missing.bounds(), (Bounds{Vec3(-0.5f), Vec3(0.5f)})) << "the stand-in box";
    EXPECT_TRUE(r.capture.contains("meshes/not_there.json"));
}

TEST_F(ViewTest, SkinnedRendererCoversItsBonesAndIsSeenThroughAnyPart) {
    SceneObject& root = r.world.createObject("Spider");
    SceneObject& body = r.world.createObject("Body", &root);
    SceneObject& leg = r.world.createObject("Leg", &root);
    auto& skin = root.addComponent<SkinnedMeshRenderer>();
    skin.bones = {&body, &leg};
    // Mesh i is carried by bone i, so the two lists must have the same length and order.
    skin.meshes = {{kUnitBox}, {kUnitBox}};
    root.transform().setPosition({0, 0, 10});
    leg.transform().setLocalPosition({0, 0, 3});
    EXPECT_EQ(skin.partCount(), 2u);
    Bounds b = skin.bounds();
    // The box around both parts: the body covers z 9.5 to 10.5, and the leg, 3 further on, covers
    // 12.5 to 13.5.
    EXPECT_EQ(b, (Bounds{{-0.5f, -0.5f, 9.5f}, {0.5f, 0.5f, 13.5f}}));

    // The clip player moves a bone: the bounds follow.
    leg.transform().setLocalPosition({0, 4, 0});
    b = skin.bounds();
    EXPECT_NEAR(b.max.y, 4.5f, 1e-5f);

    // Only the leg in view: the model is visible.
    body.transform().setLocalPosition({0, 0, -30});
    leg.transform().setLocalPosition({0, 0, 0});
    r.step();
    EXPECT_TRUE(skin.isVisible());
    leg.transform().setLocalPosition({0, 0, -30});
    r.step();
    EXPECT_FALSE(skin.isVisible());
}

// The screen is 1280×720, so a point straight ahead lands at (640, 360). Its z is the distance
// ahead in world units, 10 here, and turns negative behind the camera. Viewport points use the
// same axes as fractions from 0 to 1.
TEST_F(ViewTest, ScreenPointsAreBottomLeftPixelsWithDistanceAsZ) {
    const Vec3 centre = cam.worldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 640, 1e-3f);
    EXPECT_NEAR(centre.y, 360, 1e-3f);
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    // The top edge of a 60° view, and the camera's right on the screen's right.
    EXPECT_NEAR(cam.worldToScreenPoint({0, std::tan(glm::radians(30.0f)) * 10, 10}).y, 720, 1e-2f);
    EXPECT_GT(cam.worldToScreenPoint({1, 0, 10}).x, 640);
    EXPECT_LT(cam.worldToScreenPoint({0, 0, -10}).z, 0) << "behind the camera";
    const Vec3 vp = cam.worldToViewportPoint({0, 0, 10});
    EXPECT_NEAR(vp.x, 0.5f, 1e-5f);
    EXPECT_NEAR(vp.y, 0.5f, 1e-5f);
}

TEST_F(ViewTest, ScreenRaysPassThroughTheProjectedPoints) {
    // Position, a turn about all three axes and a different field of view are set together, so a
    // conversion that ignores one of them misses the points below.
    cam.transform().setPosition({3, 2, -4});
    cam.transform().setEulerAngles({20, 135, 5});
    cam.fieldOfView = 45;
    // Offsets are in camera space, with z ahead. The last one lies outside the view: at 0.6 ahead
    // a 45° view reaches about 0.25 up, not 0.5. The conversions must hold off the screen too.
    for (const Vec3 offset : {Vec3(0, 0, 8), Vec3(2, -1, 5), Vec3(-4, 3, 20), Vec3(0.5f, 0.5f, 0.6f)}) {
        const Vec3 world = cam.transform().transformPoint(offset);
        const Vec3 screen = cam.worldToScreenPoint(world);
        const Ray ray = cam.screenPointToRay(screen);
        EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
        // Projecting the point on the unit direction gives its distance along the ray. The
        // tolerance below grows with that distance.
        const float along = glm::dot(world - ray.origin, ray.direction);
        EXPECT_GT(along, 0) << "the point lies ahead on the ray";
        EXPECT_LT(glm::distance(ray.point(along), world), 1e-3f * std::max(1.0f, along));
        EXPECT_LT(glm::distance(cam.screenToWorldPoint(screen), world), 1e-3f);
    }
    // The ray starts on the near plane, not inside whatever holds the camera.
    const Ray centreRay = cam.screenPointToRay(Vec2(640, 360));
    EXPECT_NEAR(glm::dot(centreRay.origin - cam.transform().position(), cam.transform().forward()),
                cam.nearClipPlane, 1e-4f);
}

TEST_F(ViewTest, ViewportRectsAndScreenSize) {
    // The right half of the screen: 640 pixels wide and starting at 640, so its centre is at 640 +
    // 320 = 960. Screen points count from the whole screen's corner, not the rectangle's.
    cam.viewportRect = {0.5f, 0, 0.5f, 1};
    EXPECT_EQ(cam.pixelWidth(), 640);
    EXPECT_NEAR(cam.worldToScreenPoint({0, 0, 10}).x, 960, 1e-3f);
    r.render->setHeadlessSize(800, 600);
    r.step();
    EXPECT_EQ(cam.screenWidth(), 800);
    EXPECT_EQ(cam.pixelHeight(), 600);
}

TEST_F(ViewTest, MainCameraIsTheFirstEnabledOneTaggedSo) {
    EXPECT_EQ(Camera::main(r.world), &cam);
    Camera& other = r.camera({0, 0, 0}, Vec3(0), "MainCamera");
    // A disabled camera is passed over although it keeps its tag. Once the other loses its tag
    // too, none qualifies and the result is null.
    cam.setEnabled(false);
    EXPECT_EQ(Camera::main(r.world), &other);
    other.object().setTag("Untagged");
    EXPECT_EQ(Camera::main(r.world), nullptr);

    Log log;
    World bare(log);  // no render service: found by tag
    SceneObject& o = bare.createObject("Cam");
    o.setTag("MainCamera");
    auto& c = o.addComponent<Camera>();
    EXPECT_EQ(Camera::main(bare), &c);
}

}  // namespace
}  // namespace pavouk::testing
