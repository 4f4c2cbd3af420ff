#pragma once
// On-screen touch controls: joysticks, touch pads and buttons placed on a canvas. Each is found by its
// name, can be hidden and shown, reports pressed / held / released, and feeds named axes and buttons
// of the input service every frame:
//   - TouchJoystick: a stick that appears where the finger lands (floating) and feeds two axes,
//     by default "Horizontal" and "Vertical", each -1..1 times its sensitivity.
//   - TouchPad: an area that turns finger movement into two axes, by default "HorizontalFreeLook" and
//     "VerticalFreeLook": the finger's speed in reference screen widths (1280 reference pixels) per
//     second, times the sensitivity, up and right positive.
//   - TouchButton: held while a finger is on it; feeds the named button of its name ("Shoot").
// With `swipeIn`, a finger that lands elsewhere and slides onto the control takes it over.
// All controls show themselves once a touch is seen and hide again after mouse, keyboard or pad use.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/world.h"
#include "ui/rect_transform.h"

namespace pavouk {

class InputService;
class TouchControls;

class TouchControl : public Component {
public:
    static constexpr std::string_view kTypeName = "TouchControl";
    static void describe(TypeBuilder<TouchControl>& t) {
        t.field("controlName", &TouchControl::controlName)
            .field("hidden", &TouchControl::hidden)
            .field("swipeIn", &TouchControl::swipeIn)
            .operation("show", &TouchControl::show)
            .operation("hide", &TouchControl::hide)
            .operation("setVisible", &TouchControl::setVisible)
            .operation("setSwipeIn", &TouchControl::setSwipeIn);
    }

    /// The name the game finds the control by; empty: the object's name.
    std::string controlName;
    /// Hidden by the game: not drawn, ignores touches, feeds nothing.
    bool hidden = false;
    /// A finger sliding onto the control from outside takes it over.
    bool swipeIn = false;

    [[nodiscard]] const std::string& name() const;
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void setVisible(bool visible);
    void setSwipeIn(bool value) { swipeIn = value; }

    /// A finger went down on the control this frame.
    [[nodiscard]] bool pressed() const { return pressed_; }
    /// A finger is on the control.
    [[nodiscard]] bool held() const { return finger_.has_value(); }
    /// The finger left this frame.
    [[nodiscard]] bool released() const { return released_; }
    /// The finger that holds the control.
    [[nodiscard]] std::optional<int> finger() const { return finger_; }

    void onEnable() override;
    void onDisable() override;

    // ---- driven by TouchControls each frame ----
    void startFrame();
    void touchBegan(int finger, Vec2 position, const UiRect& rect, float scale);
    void touchMoved(Vec2 position, float scale);
    void touchEnded();
    /// Writes this frame's axes or button into the input service.
    virtual void feed(InputService& input, float dt) = 0;

protected:
    virtual void began(Vec2 /*position*/, const UiRect& /*rect*/, float /*scale*/) {}
    virtual void moved(Vec2 /*position*/, float /*scale*/) {}
    virtual void ended() {}

    std::optional<int> finger_;
    bool pressed_ = false;
    bool released_ = false;
};

class TouchJoystick : public TouchControl {
public:
    static constexpr std::string_view kTypeName = "TouchJoystick";
    static void describe(TypeBuilder<TouchJoystick>& t) {
        t.base<TouchControl>()
            .field("horizontalAxis", &TouchJoystick::horizontalAxis)
            .field("verticalAxis", &TouchJoystick::verticalAxis)
            .field("radius", &TouchJoystick::radius)
            .field("floating", &TouchJoystick::floating)
            .field("horizontalSensitivity", &TouchJoystick::horizontalSensitivity)
            .field("verticalSensitivity", &TouchJoystick::verticalSensitivity);
    }

    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    /// How far the knob travels, reference pixels.
    float radius = 70;
    /// The stick's centre is where the finger lands; otherwise the centre of the rectangle.
    bool floating = true;
    float horizontalSensitivity = 1;
    float verticalSensitivity = 1;

    /// The stick's deflection, each axis -1..1 (up positive), before sensitivity.
    [[nodiscard]] Vec2 deflection() const { return held() ? deflection_ : Vec2(0, 0); }
    /// Screen positions of the stick's centre and knob, for drawing.
    [[nodiscard]] Vec2 centre() const { return centre_; }
    [[nodiscard]] Vec2 knob() const { return knob_; }

    void feed(InputService& input, float dt) override;

protected:
    void began(Vec2 position, const UiRect& rect, float scale) override;
    void moved(Vec2 position, float scale) override;

private:
    Vec2 centre_{0, 0};
    Vec2 knob_{0, 0};
    Vec2 deflection_{0, 0};
};

class TouchPad : public TouchControl {
public:
    static constexpr std::string_view kTypeName = "TouchPad";
    static void describe(TypeBuilder<TouchPad>& t) {
        t.base<TouchControl>()
            .field("horizontalAxis", &TouchPad::horizontalAxis)
            .field("verticalAxis", &TouchPad::verticalAxis)
            .field("horizontalSensitivity", &TouchPad::horizontalSensitivity)
            .field("verticalSensitivity", &TouchPad::verticalSensitivity);
    }

    std::string horizontalAxis = "HorizontalFreeLook";
    std::string verticalAxis = "VerticalFreeLook";
    float horizontalSensitivity = 1;
    float verticalSensitivity = 1;

    /// This frame's finger movement in reference pixels (up positive).
    [[nodiscard]] Vec2 movement() const { return movement_; }

    void feed(InputService& input, float dt) override;

protected:
    void began(Vec2 position, const UiRect& rect, float scale) override;
    void moved(Vec2 position, float scale) override;

private:
    Vec2 last_{0, 0};
    Vec2 movement_{0, 0};
};

class TouchButton : public TouchControl {
public:
    static constexpr std::string_view kTypeName = "TouchButton";
    static void describe(TypeBuilder<TouchButton>& t) {
        t.base<TouchControl>()
            .field("buttonName", &TouchButton::buttonName)
            .field("caption", &TouchButton::caption);
    }

    /// The input button it feeds; empty: the control's name.
    std::string buttonName;
    /// Drawn on the button; empty: the control's name. ("label" in a scene file names the component.)
    std::string caption;

    void feed(InputService& input, float dt) override;
};

/// The registry of the touch controls of a world: found by name, axis sensitivities by axis name.
class TouchControls {
public:
    /// A control by name, or nullptr.
    [[nodiscard]] TouchControl* find(std::string_view name) const;
    /// Shows or hides a control by name; false (with a warning) when there is none.
    bool setVisible(std::string_view name, bool visible);
    /// Sets the swipe-in option of a control by name; false (with a warning) when there is none.
    bool setSwipeIn(std::string_view name, bool swipeIn);
    /// Sets the sensitivity of every control axis of that name, now and for controls enabled later.
    void setAxisSensitivity(std::string_view axis, float sensitivity);
    /// The sensitivity last set for an axis, else that of the first control feeding it, else 1.
    [[nodiscard]] float axisSensitivity(std::string_view axis) const;

    /// A control of that name is held / went down / went up this frame.
    [[nodiscard]] bool buttonHeld(std::string_view name) const;
    [[nodiscard]] bool buttonDown(std::string_view name) const;
    [[nodiscard]] bool buttonUp(std::string_view name) const;

    /// Show the controls only while the player uses touch (true by default); false: always shown.
    bool autoShow = true;
    /// How opaque the controls are drawn, 0..1 (the player's choice; touches work the same).
    float opacity = 1;
    /// The controls are shown on this device (see autoShow).
    [[nodiscard]] bool shown() const { return shown_; }
    /// A control takes part this frame: active, enabled, not hidden, shown.
    [[nodiscard]] bool visible(const TouchControl& c) const;
    /// A finger is held by a control (the UI pointer skips it).
    [[nodiscard]] bool claims(int finger) const;
    [[nodiscard]] const std::vector<TouchControl*>& all() const { return controls_; }

    // ---- used by the controls and the UI service ----
    void add(TouchControl& c);
    void remove(TouchControl& c);
    void setLog(Log* log) { log_ = log; }
    /// One frame: hands this frame's touches to the controls under them and feeds the input service.
    /// `rectOf` gives a control's laid-out rectangle and canvas scale (false: not on a canvas).
    void process(InputService& input, float dt,
                 const std::function<bool(const TouchControl&, UiRect&, float&)>& rectOf);

private:
    void applySensitivity(TouchControl& c) const;

    std::vector<TouchControl*> controls_;
    std::map<std::string, float, std::less<>> sensitivity_;
    std::vector<const TouchControl*> warnedOffCanvas_;
    Log* log_ = nullptr;
    bool shown_ = false;
};

}  // namespace pavouk
