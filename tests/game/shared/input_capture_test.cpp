// Whether a screen holds the keys of this frame is asked of the scene, not of one kind of screen:
// any component of an active object that is an InputCapture counts, and only while it holds them.

#include "shared/input_capture.h"

#include <gtest/gtest.h>

#include "core/world.h"

namespace pavouk {
namespace {

class HoldingScreen : public Component, public InputCapture {
public:
    static constexpr std::string_view kTypeName = "HoldingScreen";
    static void describe(TypeBuilder<HoldingScreen>&) {}
    bool holding = false;
    [[nodiscard]] bool holdsInput() const override { return holding; }
};

TEST(InputCaptureTest, AScreenOfAnActiveObjectHoldsTheKeysOnlyWhileItSaysSo) {
    Log log;
    World world(log);
    world.createObject("Player");
    EXPECT_FALSE(inputCaptured(world)) << "no screen at all";

    SceneObject& page = world.createObject("Options");
    SceneObject& row = world.createObject("Rebinding", &page);
    HoldingScreen& idle = world.createObject("Idle").addComponent<HoldingScreen>();
    HoldingScreen& screen = row.addComponent<HoldingScreen>();
    EXPECT_FALSE(inputCaptured(world)) << "screens that hold nothing";

    screen.holding = true;
    EXPECT_TRUE(inputCaptured(world)) << "one of two screens holds the keys";
    page.setActive(false);
    EXPECT_FALSE(inputCaptured(world)) << "a screen hidden with its page takes no keys";
    idle.holding = true;
    EXPECT_TRUE(inputCaptured(world));
}

}  // namespace
}  // namespace pavouk
