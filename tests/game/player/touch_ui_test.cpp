// The HUD follows the device in use: touch-only buttons with the touch controls, the desktop help
// without them.

#include "player/touch_ui.h"
#include "player_fixture.h"

namespace pavouk::player_test {
namespace {

struct TouchUiTest : PlayerWorld {
    SceneObject* swap = nullptr;
    SceneObject* help = nullptr;
    void SetUp() override {
        SceneObject& canvas = world.createObject("HUD");
        // The canvas stays inactive while it is filled and goes active last, so TouchUi does not
        // come to life with empty lists.
        canvas.setActive(false);
        canvas.addComponent<Canvas>();
        world.createObject("Shoot", &canvas).addComponent<TouchButton>();
        swap = &world.createObject("Switch weapon", &canvas);
        help = &world.createObject("Help", &canvas);
        auto& follow = canvas.addComponent<TouchUi>();
        follow.touchObjects = {swap};
        follow.pointerObjects = {help};
        canvas.setActive(true);
        steps(1);
    }
};

TEST_F(TouchUiTest, FollowsTheDeviceInUse) {
    EXPECT_FALSE(swap->activeSelf()) << "no touch seen yet";
    EXPECT_TRUE(help->activeSelf());
    // SetUp has already run a frame, so script frames are counted from input.frame(). The finger
    // lifts one frame after it lands, and the touch buttons must stay once it is gone.
    script.at(input.frame()).touchDown(1, {900, 400}).at(input.frame() + 1).touchUp(1);
    steps(3);
    EXPECT_TRUE(swap->activeSelf());
    EXPECT_FALSE(help->activeSelf());
    // One key press is enough to bring back the desktop help.
    script.at(input.frame()).tapKey("w");
    steps(3);
    EXPECT_FALSE(swap->activeSelf());
    EXPECT_TRUE(help->activeSelf());
}

}  // namespace
}  // namespace pavouk::player_test
