/*
 * Turns fingers on the screen into named axes and buttons. Controls register themselves with the
 * world's TouchControls while enabled, and its process() does the work of a frame: it clears the
 * last frame's flags, decides which controls take part, gives each finger to at most one control,
 * and then lets each placed control feed the input service. A control remembers its finger by id
 * and keeps it until the finger ends or vanishes, or the control is hidden or disabled. The
 * pressed and released flags last from one process() to the next, so they are meant to be read in
 * between.
 */
#include "ui/touch_controls.h"

#include <algorithm>
#include <cmath>

#include "input/input_service.h"
#include "ui/ui_service.h"

namespace pavouk {
namespace {

// The pad's axes are finger speeds in widths of a 1280-pixel reference screen per second, so the turn
// per swipe does not depend on the screen or the frame rate.
constexpr float kPadReferenceWidth = 1280;

}  // namespace

// ---- TouchControl ----

const std::string& TouchControl::name() const {
    return controlName.empty() ? object().name() : controlName;
}

void TouchControl::setVisible(bool visible) {
    hidden = !visible;
}

void TouchControl::onEnable() {
    if (UiService* ui = world().service<UiService>())
        ui->touchControls().add(*this);
    else
        world().log().warning("UI: touch control '", name(),
                              "' has no UI service in its world and does nothing");
}

void TouchControl::onDisable() {
    if (UiService* ui = world().service<UiService>()) ui->touchControls().remove(*this);
    // Once removed, this control is no longer reached by process(), so its finger must be let go
    // here or held() would still be true when it is enabled again.
    if (finger_) touchEnded();
}

void TouchControl::startFrame() {
    pressed_ = released_ = false;
}

void TouchControl::touchBegan(int finger, Vec2 position, const UiRect& rect, float scale) {
    finger_ = finger;
    pressed_ = true;
    began(position, rect, scale);
}

void TouchControl::touchMoved(Vec2 position, float scale) {
    moved(position, scale);
}

void TouchControl::touchEnded() {
    finger_.reset();
    released_ = true;
    ended();
}

// ---- TouchJoystick ----

void TouchJoystick::began(Vec2 position, const UiRect& rect, float scale) {
    // A floating stick starts at zero deflection because the finger is its centre; a fixed one
    // deflects at once by the finger's distance from the middle. The centre must be set before
    // moved() measures from it.
    centre_ = floating ? position : rect.center();
    moved(position, scale);
}

void TouchJoystick::moved(Vec2 position, float scale) {
    // The lower bound keeps the divisions below finite when radius or scale is zero.
    const float reach = std::max(1e-3f, radius * scale);
    Vec2 offset = position - centre_;
    const float length = glm::length(offset);
    // The offset is cut to a circle, not per axis. With radius 70 and scale 2 the reach is 140, so
    // a finger 280 pixels to the right is pulled back to 140 and gives 1, while a full diagonal
    // gives about 0.71 on both axes.
    if (length > reach) offset *= reach / length;
    knob_ = centre_ + offset;
    deflection_ = {offset.x / reach, -offset.y / reach};  // screen y grows downward
}

void TouchJoystick::feed(InputService& input, float) {
    const Vec2 d = deflection();
    input.feedTouchAxis(horizontalAxis, d.x * horizontalSensitivity);
    input.feedTouchAxis(verticalAxis, d.y * verticalSensitivity);
}

// ---- TouchPad ----

void TouchPad::began(Vec2 position, const UiRect&, float) {
    last_ = position;
    movement_ = {0, 0};
}

void TouchPad::moved(Vec2 position, float scale) {
    // Dividing by the canvas scale turns screen pixels into reference pixels: 40 pixels at scale 2
    // count as 20. Steps add up until feed() takes them.
    const Vec2 d = (position - last_) / std::max(1e-3f, scale);
    movement_ += Vec2(d.x, -d.y);
    last_ = position;
}

void TouchPad::feed(InputService& input, float dt) {
    Vec2 speed{0, 0};
    // 20 reference pixels in a frame of 1/60 s give 20 * 60 / 1280, about 0.94 widths per second.
    // A zero dt gives no speed instead of a division by zero.
    if (held() && dt > 0) speed = movement_ / (kPadReferenceWidth * dt);
    movement_ = {0, 0};
    input.feedTouchAxis(horizontalAxis, speed.x * horizontalSensitivity);
    input.feedTouchAxis(verticalAxis, speed.y * verticalSensitivity);
}

// ---- TouchButton ----

void TouchButton::feed(InputService& input, float) {
    // A tap that lands and lifts within one frame still counts as one frame held.
    input.feedTouchButton(buttonName.empty() ? name() : buttonName, held() || pressed());
}

// ---- TouchControls ----

TouchControl* TouchControls::find(std::string_view n) const {
    // Names need not be unique: this gives the first control added, while setVisible() and
    // setSwipeIn() change every control with the name.
    for (TouchControl* c : controls_)
        if (c->name() == n) return c;
    return nullptr;
}

bool TouchControls::setVisible(std::string_view n, bool visible) {
    bool found = false;
    for (TouchControl* c : controls_) {
        if (c->name() != n) continue;
        c->setVisible(visible);
        found = true;
    }
    if (!found && log_)
        log_->warning("UI: no touch control named \"", n, "\" to ", visible ? "show" : "hide");
    return found;
}

bool TouchControls::setSwipeIn(std::string_view n, bool swipeIn) {
    bool found = false;
    for (TouchControl* c : controls_) {
        if (c->name() != n) continue;
        c->setSwipeIn(swipeIn);
        found = true;
    }
    if (!found && log_) log_->warning("UI: no touch control named \"", n, "\" to set its swipe-in option on");
    return found;
}

void TouchControls::applySensitivity(TouchControl& c) const {
    auto apply = [&](const std::string& axis, float& field) {
        if (auto it = sensitivity_.find(axis); it != sensitivity_.end()) field = it->second;
    };
    if (auto* j = dynamic_cast<TouchJoystick*>(&c)) {
        apply(j->horizontalAxis, j->horizontalSensitivity);
        apply(j->verticalAxis, j->verticalSensitivity);
    } else if (auto* p = dynamic_cast<TouchPad*>(&c)) {
        apply(p->horizontalAxis, p->horizontalSensitivity);
        apply(p->verticalAxis, p->verticalSensitivity);
    }
}

void TouchControls::setAxisSensitivity(std::string_view axis, float sensitivity) {
    // An infinite or NaN factor would be multiplied into each value fed for the axis, so it must
    // not get into the map.
    if (!std::isfinite(sensitivity)) {
        if (log_)
            log_->warning("UI: ignored a sensitivity that is not a number for touch axis \"", axis, "\"");
        return;
    }
    // Lookups work with a string_view, but the stored key must own its text.
    sensitivity_.insert_or_assign(std::string(axis), sensitivity);
    for (TouchControl* c : controls_) applySensitivity(*c);
}

float TouchControls::axisSensitivity(std::string_view axis) const {
    if (auto it = sensitivity_.find(axis); it != sensitivity_.end()) return it->second;
    for (const TouchControl* c : controls_) {
        if (auto* j = dynamic_cast<const TouchJoystick*>(c)) {
            if (j->horizontalAxis == axis) return j->horizontalSensitivity;
            if (j->verticalAxis == axis) return j->verticalSensitivity;
        } else if (auto* p = dynamic_cast<const TouchPad*>(c)) {
            if (p->horizontalAxis == axis) return p->horizontalSensitivity;
            if (p->verticalAxis == axis) return p->verticalSensitivity;
        }
    }
    return 1;
}

bool TouchControls::buttonHeld(std::string_view n) const {
    const TouchControl* c = find(n);
    return c && visible(*c) && (c->held() || c->pressed());
}

bool TouchControls::buttonDown(std::string_view n) const {
    const TouchControl* c = find(n);
    return c && visible(*c) && c->pressed();
}

bool TouchControls::buttonUp(std::string_view n) const {
    const TouchControl* c = find(n);
    // Visibility is not asked for: a control hidden under a finger is released by process() while
    // already invisible, and that release is still reported.
    return c && c->released();
}

bool TouchControls::visible(const TouchControl& c) const {
    return shown_ && !c.hidden && c.isActiveAndEnabled();
}

bool TouchControls::claims(int finger) const {
    return std::any_of(controls_.begin(), controls_.end(),
                       [&](const TouchControl* c) { return c->finger() == finger; });
}

void TouchControls::add(TouchControl& c) {
    if (std::find(controls_.begin(), controls_.end(), &c) != controls_.end()) return;
    controls_.push_back(&c);
    applySensitivity(c);
}

void TouchControls::remove(TouchControl& c) {
    std::erase(controls_, &c);
    // Forgetting the warning too lets a control that is enabled again warn again, and leaves no
    // pointer to a control that is gone.
    std::erase(warnedOffCanvas_, &c);
}

void TouchControls::process(InputService& input, float dt,
                            const std::function<bool(const TouchControl&, UiRect&, float&)>& rectOf) {
    shown_ = !autoShow || input.lastDevice() == InputDevice::Touch;

    struct Placed {
        TouchControl* control;
        UiRect rect;
        float scale;
    };
    std::vector<Placed> placed;  // in drawing order: later ones are on top
    for (TouchControl* c : controls_) {
        c->startFrame();
        if (!visible(*c)) {
            if (c->finger()) c->touchEnded();
            continue;
        }
        Placed p{c, {}, 1};
        if (!rectOf(*c, p.rect, p.scale)) {
            if (log_ &&
                std::find(warnedOffCanvas_.begin(), warnedOffCanvas_.end(), c) == warnedOffCanvas_.end()) {
                log_->warning("UI: touch control '", c->name(),
                              "' is not below a canvas and ignores touches");
                warnedOffCanvas_.push_back(c);
            }
            continue;
        }
        placed.push_back(p);
    }
    auto owner = [&](int finger) -> Placed* {
        // Matching by id and not by position lets a finger slide off its control and still steer
        // it.
        for (Placed& p : placed)
            if (p.control->finger() == finger) return &p;
        return nullptr;
    };
    auto topmostAt = [&](Vec2 at, bool needSwipeIn) -> Placed* {
        // Searched from the back, so of overlapping controls the one added last wins. The first
        // rectangle that contains the point decides, even if its control refuses the finger;
        // nothing below it is tried.
        for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
            if (!it->rect.contains(at)) continue;
            if (it->control->held()) return nullptr;  // a held control shields what lies below it
            if (needSwipeIn && !it->control->swipeIn) return nullptr;
            return &*it;
        }
        return nullptr;
    };

    for (const Touch& t : input.touches()) {
        Placed* o = owner(t.id);
        if (!o) {
            // A new finger takes the control under it; a sliding one only a control that allows swipe-in.
            if (Placed* p = topmostAt(t.position, !t.began)) {
                p->control->touchBegan(t.id, t.position, p->rect, p->scale);
                // Kept so that a finger that began and ended in this same frame is also released
                // below.
                o = p;
            }
        } else if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Ended) {
            o->control->touchMoved(t.position, o->scale);
        }
        if (o && t.phase == TouchPhase::Ended) o->control->touchEnded();
    }
    // A finger that vanished without an end (device reset) lets go of its control.
    for (Placed& p : placed) {
        if (!p.control->finger()) continue;
        const int f = *p.control->finger();
        const auto& ts = input.touches();
        if (std::none_of(ts.begin(), ts.end(), [&](const Touch& t) { return t.id == f; }))
            p.control->touchEnded();
    }
    // Feeding comes after all touches and releases, so each placed control writes the final state
    // of the frame, including zeros for idle axes.
    for (Placed& p : placed) p.control->feed(input, dt);
}

}  // namespace pavouk
