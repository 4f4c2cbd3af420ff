#pragma once
// Keyboard and gamepad control of a menu: the arrow keys, W/A/S/D, the d-pad or the left stick move a
// highlight between the buttons and sliders on screen, toward the nearest one in that direction;
// Enter, Space or the pad's A button presses the highlighted button; left and right change a
// highlighted slider by one step. The highlight appears with the first such key and goes away when the
// mouse moves or a finger touches the screen, so pointer players never see it.
//
// Only the widgets of the topmost canvas that has any are reached, so a panel drawn over the menu
// keeps the highlight to itself. When the highlighted widget disappears (its panel was closed), the first
// usable widget of `preferred` takes the highlight, else the topmost, leftmost one on screen.

#include <vector>

#include "core/world.h"

namespace pavouk {

class Graphic;

class MenuNavigator : public Component {
public:
    static constexpr std::string_view kTypeName = "MenuNavigator";
    static void describe(TypeBuilder<MenuNavigator>& t) {
        t.field("preferred", &MenuNavigator::preferred)
            .field("focusColor", &MenuNavigator::focusColor)
            .field("repeatDelay", &MenuNavigator::repeatDelay)
            .field("repeatRate", &MenuNavigator::repeatRate)
            .field("threshold", &MenuNavigator::threshold);
    }

    /// Widgets to highlight first, in order of preference.
    std::vector<ObjectRef> preferred;
    /// Colour of the highlighted button (or slider handle).
    Vec4 focusColor{0.95f, 0.55f, 0.15f, 1};
    /// Seconds a direction is held before it repeats, and between repeats (unscaled time).
    float repeatDelay = 0.4f;
    float repeatRate = 0.15f;
    /// How far a stick must lean to count as a direction.
    float threshold = 0.5f;

    void update() override;
    void onDisable() override;

    /// The highlighted widget, or nullptr.
    [[nodiscard]] Graphic* focused() const;

private:
    struct Candidate {
        Graphic* widget;
        Vec2 centre;
    };
    [[nodiscard]] std::vector<Candidate> candidates() const;
    [[nodiscard]] static bool usable(const Graphic* g);
    [[nodiscard]] Vec2 direction();
    void focus(Graphic* g);
    void clearFocus();
    void placeFocus(const std::vector<Candidate>& all);
    void move(Vec2 dir);

    Ref<Graphic> focused_;
    Vec4 savedColor_{1};
    bool showing_ = false;
    Vec2 heldDir_{0, 0};
    float nextRepeat_ = 0;
};

}  // namespace pavouk
