// The first level's touch controls in each hand's layout: the help line names the sides the
// joystick and the look pad are really on.

#if __has_include("engine.h")

#include <gtest/gtest.h>

#include "core/world.h"
#include "level_run.h"
#include "player/touch_layout.h"
#include "shared/options_table.h"
#include "shared/stored_keys.h"
#include "store/settings.h"
#include "ui/rect_transform.h"
#include "ui/text_label.h"
#include "ui/touch_controls.h"
#include "ui/ui_service.h"

namespace pavouk::player_test {
namespace {

struct TouchLayoutRun : pavouk::testing::LevelRun {
    /// Starts the level with the left-handed layout stored or not; returns the help line's text.
    std::string helpWith(bool leftHanded) {
        EXPECT_TRUE(startLevel("Hra", 5, [&](Settings& s) { s.setInt(kLeftHanded, leftHanded ? 1 : 0); }));
        runFrames(2);
        return helpText();
    }
    /// The touch help line, hidden until a touch is seen, as the layout has it.
    [[nodiscard]] std::string helpText() const {
        const TouchLayout* layout = engine->world().findObjectOfType<TouchLayout>();
        EXPECT_NE(layout, nullptr);
        const Text* help = layout ? layout->help.get() : nullptr;
        EXPECT_NE(help, nullptr) << "the layout knows the help line";
        return help ? help->text : std::string();
    }
    /// Whether the joystick's area lies on the left half of the screen.
    [[nodiscard]] bool joystickOnTheLeft() const {
        auto* joystick = engine->world().findObjectOfType<TouchJoystick>();
        auto* ui = engine->world().service<UiService>();
        const UiRect r = ui->screenRect(joystick->object()).value_or(UiRect{});
        return r.min.x + r.size.x / 2 < ui->screenSize().x / 2;
    }
};

TEST_F(TouchLayoutRun, RightHandedHelpNamesTheLeftSideForMoving) {
    const std::string help = helpWith(false);
    EXPECT_TRUE(joystickOnTheLeft());
    EXPECT_EQ(help.rfind("left side: move   right side: look", 0), 0u) << help;
}

TEST_F(TouchLayoutRun, LeftHandedHelpFollowsTheMirror) {
    const std::string help = helpWith(true);
    EXPECT_FALSE(joystickOnTheLeft());
    EXPECT_EQ(help.rfind("right side: move   left side: look", 0), 0u) << help;
    // Set back while playing: the right-handed line returns with the layout.
    auto* layout = engine->world().findObjectOfType<TouchLayout>();
    ASSERT_NE(layout, nullptr);
    layout->apply(1, 1, false);
    runFrames(1);
    EXPECT_TRUE(joystickOnTheLeft());
    EXPECT_EQ(helpText().rfind("left side: move", 0), 0u) << helpText();
}

}  // namespace
}  // namespace pavouk::player_test

#endif
