// The shop carousel on its own: where the layout puts the items and the camera, and how drags, snaps
// and taps choose the front item. A small scene: a camera, a stand and a carousel of plain items.

#include <gtest/gtest.h>

#include <cmath>

#include "anim/animator.h"
#include "animator_states.h"
#include "menu/items_manager.h"
#include "menu/selector_editor.h"
#include "menu/selector_manager.h"
#include "menu_test_world.h"
#include "physics/collider.h"
#include "render/camera.h"
#include "render/mesh_renderer.h"

namespace pavouk {
namespace {

using namespace menu_test;

/// The scene: `count` items under a carousel laid out as `layout` (SelectorEditor fields), on a stand at
/// `stand` (position and yaw).
std::string carouselScene(int count, const std::string& layout, Vec3 stand = Vec3(0), float yaw = 0) {
    std::string items;
    for (int i = 0; i < count; ++i) items += cat(i ? ", " : "", R"({"name": "I)", i, R"("})");
    return cat(R"({"scene": "menu", "objects": [
      {"name": "Cam", "components": [{"type": "Camera", "fieldOfView": 40}]},
      {"name": "Stand", "position": [)",
               stand.x, ", ", stand.y, ", ", stand.z, R"(], "rotation": [0, )", yaw, R"(, 0], "children": [
        {"name": "Carousel", "components": [
          {"type": "SelectorEditor", "MenuCamera": "Cam", "CameraPosition": [3, 0.5, 0], )",
               layout, R"(},
          {"type": "SelectorManager", "SelectionSpeed": 12, "DragSpeed": 10, "shop": "Stand"}],
         "children": [)",
               items, R"(]}]}]})");
}

struct Carousel : MenuWorld {
    explicit Carousel(const std::string& scene) {
        writeFile(content() / "scenes/menu.json", scene);
        EXPECT_TRUE(start({{"menu", "scenes/menu.json"}}));
        EXPECT_TRUE(scenes->loadNow("menu"));
        step(2);
    }
    SelectorManager& shop() { return *find<SelectorManager>("Stand/Carousel"); }
    SelectorEditor& layout() { return *find<SelectorEditor>("Stand/Carousel"); }
    Transform& carousel() { return findAny("Stand/Carousel")->transform(); }
    Vec3 itemAt(int i) { return findAny(cat("Stand/Carousel/I", i))->transform().position(); }
    [[nodiscard]] std::int64_t now() const { return world->service<InputService>()->frame(); }
    /// Where a world point is on the screen, in pointer pixels (from the top).
    Vec2 onScreen(const Vec3& p) {
        const Camera& cam = *find<Camera>("Cam");
        const Vec3 s = cam.worldToScreenPoint(p);
        return {s.x, static_cast<float>(cam.screenHeight()) - s.y};
    }
    /// Runs until the snap has ended (or `frames`).
    void settle(int frames = 240) {
        for (int i = 0; i < frames && shop().pressed; ++i) step();
    }
};

void expectNear(Vec3 a, Vec3 b, const std::string& what) {
    EXPECT_LT(glm::length(a - b), 1e-3f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST(CarouselTest, TheLayoutPlacesItemsAndTheCameraForBothTypes) {
    const struct {
        const char* name;
        std::string layout;
        Vec3 stand;
        float yaw;
        std::function<Vec3(int)> place;  // in the stand's space
    } cases[] = {
        {"circle", R"("Type": "Circular", "Radius": 3)", Vec3(0), 0,
         [](int i) {
             const float a = glm::radians(15.0f * static_cast<float>(i));  // 360 / 23 in whole degrees
             return Vec3(std::cos(a) * 3, 0, std::sin(a) * 3);
         }},
        {"line", R"("Type": "Linear", "Radius": 2, "LinearX": 1, "LinearZ": 0.5)", Vec3(0), 0,
         [](int i) { return Vec3(1, 0, 0.5f) * (static_cast<float>(i) * 2 * 0.5f); }},
        {"circle on a turned stand", R"("Type": "Circular", "Radius": 3)", Vec3(5, 30, -2), 90,
         [](int i) {
             const float a = glm::radians(15.0f * static_cast<float>(i));
             return Vec3(std::cos(a) * 3, 0, std::sin(a) * 3);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Carousel m(carouselScene(23, c.layout, c.stand, c.yaw));
        const Transform& stand = m.findAny("Stand")->transform();
        EXPECT_EQ(m.layout().angle, 15.0f);
        for (int i : {0, 1, 11, 22})
            expectNear(m.itemAt(i), stand.transformPoint(c.place(i)), cat("item ", i));
        ASSERT_EQ(m.shop().itemCount(), 23);
        EXPECT_FALSE(m.layout().enabled()) << "the shop switches the layout off once it has run";
        // The camera stands at (CameraOffset, carousel height, 0) + CameraPosition and looks back along -x.
        const Transform& cam = m.findAny("Cam")->transform();
        expectNear(cam.position(), stand.transformPoint(Vec3(2 + 3, 0.5f, 0)), "camera");
        expectNear(cam.forward(), stand.transformDirection(Vec3(-1, 0, 0)), "camera forward");
        // Every item was made tappable.
        for (int i = 0; i < 23; ++i) {
            const SceneObject* item = m.findAny(cat("Stand/Carousel/I", i));
            EXPECT_NE(item->getComponent<ItemsManager>(), nullptr);
            EXPECT_NE(item->getComponent<Collider>(), nullptr);
        }
    }
}

TEST(CarouselTest, AnItemDrawnOffItsOriginIsPlacedByTheMiddleOfItsMesh) {
    Carousel m(carouselScene(4, R"("Type": "Circular", "Radius": 3)"));
    // Laid out again with a model drawn half a unit to the side of its item's origin.
    writeFile(m.content() / "meshes/offset.json",
              R"({"parts": [{"shape": "box", "position": [0.5, 0, 0]}]})");
    SceneObject& item = *m.findAny("Stand/Carousel/I1");
    item.addComponent<MeshRenderer>().mesh = {"meshes/offset.json"};
    m.layout().layout();
    const Vec3 middle = item.getComponent<MeshRenderer>()->bounds().center();
    expectNear(middle, Vec3(0, 0, 3), "the mesh's middle is on the circle at 90 degrees");
    expectNear(item.transform().position(), Vec3(-0.5f, 0, 3), "the origin is beside it");
}

TEST(CarouselTest, DragsTurnTheCircleAndSnapToTheNearestItem) {
    const float perPixel = 10.0f / 60.0f;  // DragSpeed × fixed step, in degrees
    const struct {
        float degrees;  // how far the drag turns the carousel
        int front;
    } drags[] = {
        {33, 2},    // 2.2 items
        {-16, 22},  // back past the start: 344 degrees, nearer item 22 (330) than item 0 (360)
        {352, 0},   // just short of a full turn: item 0 is nearest, not its neighbour
        {7, 0},    {8, 1},
    };
    for (const auto& d : drags) {
        SCOPED_TRACE(d.degrees);
        Carousel m(carouselScene(23, R"("Type": "Circular", "Radius": 3)"));
        const float pixels = d.degrees / perPixel;
        // Well away from the items, so that no tap could be read.
        m.script->at(m.now() + 1).drag({640 + pixels / 2, 650}, {640 - pixels / 2, 650}, 6);
        m.step(8);
        EXPECT_NEAR(std::fmod(m.carousel().localEulerAngles().y - d.degrees + 720, 360.0f), 0, 0.5f)
            << "the carousel follows the pointer";
        m.step(3);  // released
        EXPECT_EQ(m.shop().IndexSelected, d.front);
        m.settle();
        EXPECT_FALSE(m.shop().pressed) << "the snap ends";
        const Quat expected = angleAxis(15.0f * static_cast<float>(d.front), kUp);
        EXPECT_LT(angleBetween(m.carousel().localRotation(), expected), 1e-3f)
            << "item " << d.front << " is exactly at the front";
    }
}

TEST(CarouselTest, DragsSlideTheLineAndStopAtItsEnds) {
    // Radius 4: items 2 apart along +x; DragSpeed 10 slides 0.02 units per pixel.
    const struct {
        float pixels;  // pointer movement to the left
        float x;       // where the carousel is when the drag ends
        int front;
    } drags[] = {
        {90, -1.8f, 1},    // 0.9 items
        {150, -3.0f, 2},   // 1.5 items: halves go to the even index
        {5000, -8.0f, 4},  // past the last item: held at it
        {-300, 0.0f, 0},   // back past the first: held at the origin
    };
    for (const auto& d : drags) {
        SCOPED_TRACE(d.pixels);
        Carousel m(carouselScene(5, R"("Type": "Linear", "Radius": 4, "LinearX": 1)"));
        m.script->at(m.now() + 1).drag({700 + d.pixels / 2, 650}, {700 - d.pixels / 2, 650}, 5);
        m.step(7);
        EXPECT_NEAR(m.carousel().localPosition().x, d.x, 1e-3f);
        m.step(3);  // released
        EXPECT_EQ(m.shop().IndexSelected, d.front);
        m.settle();
        EXPECT_FALSE(m.shop().pressed);
        EXPECT_NEAR(m.carousel().localPosition().x, -2.0f * static_cast<float>(d.front), 1e-4f);
    }
}

TEST(CarouselTest, ATapBringsAnItemForwardAndATapOnTheFrontItemActs) {
    Carousel m(carouselScene(23, R"("Type": "Circular", "Radius": 3)"));
    ItemsManager& second = *m.findAny("Stand/Carousel/I1")->getComponent<ItemsManager>();
    second.Materials = {{"a"}, {"b"}};
    m.findAny("Stand/Carousel/I1")->addComponent<MeshRenderer>();

    m.script->at(m.now() + 1).click(m.onScreen(m.itemAt(1)));
    m.step(3);
    EXPECT_EQ(m.shop().IndexSelected, 1) << "the tapped side item comes to the front";
    EXPECT_EQ(second.materialSelected, -1) << "without acting on it";
    m.settle();

    // A press and release one pixel apart is a drag: it only snaps back.
    const Vec2 front = m.onScreen(m.itemAt(1));
    m.script->at(m.now() + 1).pointerDown(front).at(m.now() + 2).pointerMove(front + Vec2(1, 0)).pointerUp();
    m.step(4);
    m.settle();
    EXPECT_EQ(m.shop().IndexSelected, 1);
    EXPECT_EQ(second.materialSelected, -1) << "a one-pixel drag is no tap";

    m.script->at(m.now() + 1).click(m.onScreen(m.itemAt(1)));
    m.step(3);
    EXPECT_EQ(m.shop().IndexSelected, 1);
    EXPECT_EQ(second.materialSelected, 0) << "a tap on the front item shows its next look";

    // Locked: the tap says so instead.
    second.Locked = true;
    m.script->at(m.now() + 1).click(m.onScreen(m.itemAt(1)));
    m.step(3);
    EXPECT_EQ(second.materialSelected, 0);
}

TEST(CarouselTest, KeysStepAndWrapAround) {
    Carousel m(carouselScene(23, R"("Type": "Circular", "Radius": 3)"));
    m.script->at(m.now() + 1).tapKey("left");
    m.step(3);
    EXPECT_EQ(m.shop().IndexSelected, 22) << "left of item 0 is item 22";
    m.script->at(m.now() + 1).tapKey("right").at(m.now() + 3).tapKey("pad dpad right");
    m.step(5);
    EXPECT_EQ(m.shop().IndexSelected, 1) << "right of 22 is 0, then 1";
    m.script->at(m.now() + 1).padAxis("pad leftx", -1).at(m.now() + 6).padAxis("pad leftx", 0);
    m.step(8);
    EXPECT_EQ(m.shop().IndexSelected, 0) << "a stick held left steps once";
    m.settle();
    EXPECT_LT(angleBetween(m.carousel().localRotation(), identityRotation()), 1e-3f);
}

TEST(CarouselTest, TheAnimationTapPlaysTheItemsOwnStateOrTheShopsUnlessLocked) {
    Carousel m(carouselScene(3, R"("Type": "Circular", "Radius": 3)"));
    m.shop().Onclick = ActionOnCLick::PlayAnimation;
    m.shop().AnimToPlay = "Spin";
    const auto animatorOf = [&](int i) -> Animator& {
        SceneObject& model = m.world->createObject("Model", m.findAny(cat("Stand/Carousel/I", i)));
        Animator& a = model.addComponent<Animator>();
        a.setController(testing::loopingStates({"Idle", "Spin", "Open"}));
        return a;
    };
    Animator& plain = animatorOf(0);
    Animator& own = animatorOf(1);
    m.findAny("Stand/Carousel/I1")->getComponent<ItemsManager>()->CustomAnimation = "Open";
    m.step(2);

    const struct {
        int item;
        bool locked;
        Animator* animator;
        const char* state;  // where the animator is headed after the tap
    } cases[] = {
        {0, false, &plain, "Spin"},  // no state of its own: the shop's
        {1, false, &own, "Open"},    // its own state
        {1, true, &own, "Idle"},     // locked: nothing plays
    };
    for (const auto& c : cases) {
        c.animator->play("Idle");
        m.step();
        m.findAny(cat("Stand/Carousel/I", c.item))->getComponent<ItemsManager>()->Locked = c.locked;
        m.shop().IndexSelected = c.item;
        m.shop().Action();
        m.step();
        const std::string_view headed = c.animator->isInTransition() ? c.animator->nextStateInfo().name
                                                                     : c.animator->currentStateInfo().name;
        EXPECT_EQ(headed, c.state) << "item " << c.item << (c.locked ? " locked" : "");
    }
}

TEST(CarouselTest, FramingMovesTheCameraAlongXByTheFrontItemsHeight) {
    std::string scene = carouselScene(3, R"("Type": "Circular", "Radius": 3)");
    for (int i = 0; i < 3; ++i) {  // each half a unit taller than the one before
        const std::string plain = cat(R"({"name": "I)", i, R"("})");
        scene.replace(scene.find(plain), plain.size(),
                      cat(R"({"name": "I)", i, R"(", "components": [{"type": "BoxCollider", "size": [1, )",
                          1 + 0.5 * i, ", 1]}]}"));
    }
    Carousel m(scene);
    Transform& cam = m.findAny("Cam")->transform();
    const Vec3 start = m.shop().InitialPosCam;
    m.shop().FrameCamera = true;
    for (int i : {2, 1, 0}) {
        m.shop().IndexSelected = i;
        m.shop().UpdateValues();
        m.step(180);
        // 1.5 along x per unit the front item stands taller than the first.
        expectNear(cam.position(), start + Vec3(0.75f * static_cast<float>(i), 0, 0),
                   cat("item ", i, " in front"));
    }
}

}  // namespace
}  // namespace pavouk
