/*
 * Checks UI placement from single rectangles up to nested scene objects, and the registration of
 * the widget types. RectTransform::placeIn and canvasScale are tested alone with tables of
 * numbers; the fixture test then combines them, with the canvas scale taken from the screen size
 * and passed down through parents. The last test checks that widgets can be created and their
 * fields found by name, as scene files require.
 */
#include <gtest/gtest.h>

#include "core/type_info.h"
#include "ui/canvas.h"
#include "ui/rect_transform.h"
#include "ui/ui_types.h"
#include "ui_fixture.h"

namespace pavouk::ui_test {
namespace {

TEST(RectTransformPlacement, AnchorsPivotPositionAndSize) {
    const UiRect parent{{100, 50}, {400, 200}};
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        float scale;
        UiRect expected;
    };
    // Anchors are fractions of the parent, which spans (100, 50) to (500, 250); position and
    // sizeDelta are multiplied by the scale, the parent is not. For "stretched with margins" the
    // width is 400 - 20 = 380, and with the pivot on the parent's centre at x 300 the left edge is
    // 300 - 190 = 110. For "scaled canvas" the left edge is 100 + 10 * 2 = 120.
    const Case cases[] = {
        {"centred fixed size",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 40},
         1,
         {{250, 130}, {100, 40}}},
        {"top left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 50}, 1, {{110, 70}, {50, 50}}},
        {"bottom right, pivot at its corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {50, 50},
         1,
         {{440, 190}, {50, 50}}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         1,
         {{110, 60}, {380, 180}}},
        {"left column", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}, 1, {{100, 50}, {200, 200}}},
        {"scaled canvas", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 50}, 2, {{120, 90}, {100, 100}}},
    };
    for (const Case& c : cases) {
        RectTransform rt;
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.position;
        rt.sizeDelta = c.sizeDelta;
        const UiRect r = rt.placeIn(parent, c.scale);
        EXPECT_NEAR(r.min.x, c.expected.min.x, 1e-4) << c.what;
        EXPECT_NEAR(r.min.y, c.expected.min.y, 1e-4) << c.what;
        EXPECT_NEAR(r.size.x, c.expected.size.x, 1e-4) << c.what;
        EXPECT_NEAR(r.size.y, c.expected.size.y, 1e-4) << c.what;
    }
}

TEST(CanvasScaling, BlendsWidthAndHeightRatios) {
    const Vec2 ref{1280, 720};
    const struct {
        Vec2 screen;
        float match, expected;
    } cases[] = {
        {{1280, 720}, 0.5f, 1},
        {{2560, 1440}, 0.5f, 2},
        {{1920, 1080}, 0.5f, 1.5f},
        {{2560, 720}, 0, 2},  // follows the width
        {{2560, 720}, 1, 1},  // follows the height
        {{2560, 720}, 0.5f, std::sqrt(2.0f)},
        {{2400, 1080}, 1, 1.5f},  // a wide phone held sideways
        {{0, 0}, 0.5f, 1},        // no screen yet
    };
    for (const auto& c : cases)
        EXPECT_NEAR(canvasScale(c.screen, ref, c.match), c.expected, 1e-4) << c.screen.x << "x" << c.screen.y;
}

TEST_F(UiFixture, NestedObjectsPlaceInsideTheirParentsOnAScaledScreen) {
    ui.setScreenSize({2560, 1440});  // scale 2
    SceneObject& panel = place("Panel", {100, 100}, {400, 300});
    SceneObject& child = place("Child", {10, 10}, {50, 20}, &panel);
    SceneObject& plain = world.createObject("Plain", &panel);  // no RectTransform: fills its parent
    EXPECT_EQ(ui.screenRect(panel), (UiRect{{200, 200}, {800, 600}}));
    // The scale applies once and not again per level: 200 from the panel plus 10 * 2 gives 220,
    // and the size 50x20 becomes 100x40.
    EXPECT_EQ(ui.screenRect(child), (UiRect{{220, 220}, {100, 40}}));
    EXPECT_EQ(ui.screenRect(plain), ui.screenRect(panel));
    panel.setActive(false);
    EXPECT_FALSE(ui.screenRect(child).has_value()) << "inactive objects are not laid out";
    canvas.setEnabled(false);
    // Made active again so that the disabled canvas is the only reason left for having no
    // rectangle.
    panel.setActive(true);
    EXPECT_FALSE(ui.screenRect(panel).has_value()) << "nor objects of a disabled canvas";
}

TEST(UiTypes, SceneFilesCanCreateAndFillEveryWidget) {
    TypeRegistry types;
    registerUiTypes(types);
    const struct {
        const char* type;
        const char* field;
    } cases[] = {
        {"Canvas", "referenceResolution"},
        {"RectTransform", "anchoredPosition"},
        {"Text", "text"},
        {"Text", "color"},
        {"Image", "fillAmount"},
        {"RawImage", "texture"},
        {"Button", "operation"},
        {"Button", "stringArgument"},
        {"Slider", "wholeNumbers"},
        {"TouchJoystick", "radius"},
        {"TouchPad", "horizontalAxis"},
        {"TouchButton", "controlName"},
        {"TouchPad", "swipeIn"},
    };
    for (const auto& c : cases) {
        const TypeInfo* t = types.find(c.type);
        // Ends the test on an unknown type, because t is dereferenced next.
        ASSERT_NE(t, nullptr) << c.type;
        EXPECT_TRUE(t->create) << c.type;
        EXPECT_NE(t->findField(c.field), nullptr) << c.type << "." << c.field;
    }
}

}  // namespace
}  // namespace pavouk::ui_test
