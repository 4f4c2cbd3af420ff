/*
 * Turns events from the input sources into per-frame state and answers every query from that
 * state. beginFrame clears the one-frame flags and sums, polls the sources, shows the batch to the
 * tap, runs each event through apply and then advances the smoothed axes. Touch controls must feed
 * their values after beginFrame, because it empties those tables. The tables are keyed by name id,
 * and a name without an entry reads as released or 0. Suspension is checked in the queries and not
 * while events are taken in, so held keys stay up to date while the game is covered.
 */
#include "input/input_service.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "core/world.h"
#include "input/bindings_file.h"
#include "input/input_names.h"

namespace pavouk {
namespace {

std::uint32_t key(std::string_view name) {
    return Name(name).id();
}

/// Pad values inside the dead zone read 0; the rest is stretched back to the full 0..1 range so a
/// stick just past the dead zone moves slowly instead of jumping.
float applyDeadZone(float v, float deadZone) {
    const float m = std::fabs(v);
    // Returning at equality also keeps a dead zone of 1 from dividing by zero, as pad values are
    // clamped to -1..1 before they get here.
    if (m <= deadZone) return 0;
    // With a dead zone of 0.2, -0.6 becomes (0.6 - 0.2) / 0.8 = 0.5 and gets its sign back: -0.5.
    return std::copysign(std::min(1.0f, (m - deadZone) / (1.0f - deadZone)), v);
}

// Compares magnitudes but keeps the sign: 0.3 and -0.8 give -0.8. On a tie the first argument
// wins.
float largest(float a, float b) {
    return std::fabs(b) > std::fabs(a) ? b : a;
}

// Uses find, not operator[], so const queries never add entries. The pointer leads into the map
// and is good only until that entry is erased; null means the name has no entry.
template <class Map>
auto* lookup(const Map& map, std::string_view name) {
    auto it = map.find(Name(name).id());
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

InputService::InputService(Log& log, InputBindings bindings) : log_(log), bindings_(std::move(bindings)) {}

InputService::~InputService() = default;

InputSource& InputService::addSource(std::unique_ptr<InputSource> source) {
    sources_.push_back(std::move(source));
    // setCursorLocked tells sources about changes only, so a source added while the lock is on has
    // to be told here.
    if (cursorLocked_) sources_.back()->applyCursorLock(true);
    return *sources_.back();
}

// The replay is kept apart from sources_, so it gets no cursor lock calls and its events escape
// the filter in beginFrame. Setting another one destroys the previous one and any reference to it.
InputSource& InputService::setReplaySource(std::unique_ptr<InputSource> replay) {
    replay_ = std::move(replay);
    return *replay_;
}

void InputService::useBindingsFile(const std::filesystem::path& file) {
    bindings_ = loadBindings(file, log_);
    bindingsFile_ = file;
}

bool InputService::saveBindings() {
    if (!bindingsFile_) {
        log_.error("INPUT: no bindings file was chosen (useBindingsFile), so the bindings were not saved");
        return false;
    }
    // The qualification is needed: inside the class the plain name finds this member, which hides
    // the free function.
    return pavouk::saveBindings(*bindingsFile_, bindings_, log_);
}

void InputService::beginFrame(World& world) {
    dt_ = world.time().unscaledDeltaTime;

    // Feeds of the touch controls are written anew each frame; last frame's stay for the edges.
    touchButtonsPrevious_.swap(touchButtons_);
    // After the swap this table holds the entries of two frames ago, which must go before this
    // frame's feeds arrive.
    touchButtons_.clear();
    touchAxes_.clear();
    // Copied and not swapped, because a pad axis keeps its value until another event changes it.
    padPrevious_ = pad_;

    // Only the edges are cleared; held lasts until a release event.
    for (auto& [id, d] : digital_) d.down = d.up = false;
    for (auto& [id, d] : virtual_) d.down = d.up = false;
    anyDown_ = false;
    pressed_.clear();
    mouseDelta_ = {0, 0};
    wheel_ = 0;
    // Fingers that ended last frame go before the loop below, which would otherwise turn them
    // Stationary and keep them for good.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta = {0, 0};
        t.began = false;
    }
    // The primary finger is forgotten one frame after it lifts, so pointerReleased can still find
    // it. Other fingers already down are not promoted; the next one to land becomes primary.
    if (primaryEnded_) primaryTouch_.reset();
    primaryEnded_ = false;

    events_.clear();
    for (auto& s : sources_) s->poll(frame_, events_);
    if (replay_) {
        // Must run before the replay is polled, or it would drop the replay's events too.
        std::erase_if(events_, [](const InputEvent& e) { return e.kind != InputEventKind::Quit; });
        replay_->poll(frame_, events_);
    }
    // The tap runs after the replay filter, so during playback it gets the replayed events and any
    // live Quit, but not the dropped ones.
    if (tap_) tap_(frame_, dt_, events_);
    for (const InputEvent& e : events_) apply(e);
    ++frame_;
    // Runs after the events so that smoothing sees the keys held in this frame.
    updateSmoothing(dt_);
}

// Folds one event into the state. Order matters: a press and a release in one batch leave both
// down and up set, with held false.
void InputService::apply(const InputEvent& e) {
    switch (e.kind) {
        case InputEventKind::Press:
        case InputEventKind::Release: {
            const bool press = e.kind == InputEventKind::Press;
            Digital& d = digital_[key(e.name)];
            // A repeated Press of a held key makes no new edge and no second entry in pressed_.
            if (press && !d.held) {
                d.down = true;
                anyDown_ = true;
                pressed_.push_back(e.name);
            }
            if (!press && d.held) d.up = true;
            d.held = press;
            if (press) {
                const bool pad = e.name.starts_with("pad ");
                noteDevice(pad ? InputDevice::Gamepad : InputDevice::KeyboardMouse);
                if (e.name == "mouse 0") pointerDevice_ = InputDevice::KeyboardMouse;
            }
            break;
        }
        case InputEventKind::PointerMove:
            mouseDelta_ += e.delta;
            mousePosition_ = e.position;
            // A resting hand jiggles the mouse; only a real move counts as choosing it.
            if (std::fabs(e.delta.x) + std::fabs(e.delta.y) > 2) {
                // The sum is taken per event: a move of (1, 1) gives 2 and is ignored, (2, 1)
                // gives 3 and switches the device.
                noteDevice(InputDevice::KeyboardMouse);
                pointerDevice_ = InputDevice::KeyboardMouse;
            }
            break;
        case InputEventKind::Wheel:
            wheel_ += e.value;
            noteDevice(InputDevice::KeyboardMouse);
            break;
        case InputEventKind::PadAxis:
            // Here e.id is the pad, so several pads can hold different values for the same axis.
            pad_[key(e.name)][e.id] = std::clamp(e.value, -1.0f, 1.0f);
            // Takes more than half deflection, so a slightly drifting stick does not take over as
            // the last device.
            if (std::fabs(e.value) > 0.5f) noteDevice(InputDevice::Gamepad);
            break;
        case InputEventKind::TouchDown: {
            auto it =
                std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == e.id; });
            if (it != touches_.end()) {
                log_.warning("INPUT: finger ", e.id, " touched down twice; treating it as a move");
                it->delta += e.position - it->position;
                it->position = e.position;
                break;
            }
            // The values follow the field order of Touch, so reordering its fields would change
            // their meaning here.
            touches_.push_back({e.id, e.position, e.position, {0, 0}, TouchPhase::Began, true});
            if (!primaryTouch_) primaryTouch_ = e.id;
            noteDevice(InputDevice::Touch);
            pointerDevice_ = InputDevice::Touch;
            break;
        }
        case InputEventKind::TouchMove:
        case InputEventKind::TouchUp: {
            auto it =
                std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == e.id; });
            if (it == touches_.end() || it->phase == TouchPhase::Ended) break;  // a finger we never saw land
            // Adds up over the frame: x going 100, 104, 110 gives a delta of 10.
            it->delta += e.position - it->position;
            it->position = e.position;
            if (e.kind == InputEventKind::TouchUp) {
                it->phase = TouchPhase::Ended;
                if (primaryTouch_ == e.id) primaryEnded_ = true;
            } else if (it->phase != TouchPhase::Began) {
                // A finger that landed this frame stays Began even if it also moved, so readers of
                // the phase do not miss the landing.
                it->phase = TouchPhase::Moved;
            }
            break;
        }
        case InputEventKind::VirtualAxis:
            if (e.value == 0)
                virtualAxes_.erase(key(e.name));
            else
                virtualAxes_[key(e.name)] = e.value;
            break;
        case InputEventKind::VirtualPress:
        case InputEventKind::VirtualRelease: {
            const bool press = e.kind == InputEventKind::VirtualPress;
            // Script-held buttons have their own table, so a button name can never collide with a
            // physical key name.
            Digital& d = virtual_[key(e.name)];
            if (press && !d.held) d.down = true;
            if (!press && d.held) d.up = true;
            d.held = press;
            break;
        }
        case InputEventKind::Quit:
            quit_ = true;
            break;
    }
}

const InputService::Digital* InputService::digital(std::string_view name) const {
    return lookup(digital_, name);
}

// Reads one analog source. Only pad axes have a value for the previous frame; mouse, wheel and
// touch sources read 0 for it.
float InputService::analog(std::string_view source, float deadZone, bool previous) const {
    if (source == "mouse x" || source == "mouse y") {
        // Mouse movement is returned as speed, so a frame time of 0 must not reach the division.
        // 10 pixels in 0.02 s read as 500.
        if (previous || dt_ <= 0) return 0;
        // Screen y grows downward; the game's axes are up-positive.
        return (source == "mouse x" ? mouseDelta_.x : -mouseDelta_.y) / dt_;
    }
    if (source == "mouse wheel") return previous ? 0 : wheel_;
    if (source.starts_with("touch ")) {
        if (previous) return 0;
        // Skips the six characters of the prefix; the rest is the name given to feedTouchAxis.
        const float* v = lookup(touchAxes_, source.substr(6));
        return v ? *v : 0;
    }
    const auto& pads = previous ? padPrevious_ : pad_;
    const auto* perPad = lookup(pads, source);
    if (!perPad) return 0;
    float value = 0;
    // The pad pushed furthest wins: 0.1 on one and -0.7 on another give -0.7. The dead zone is
    // applied to the winner only.
    for (const auto& [pad, v] : *perPad) value = largest(value, v);
    return applyDeadZone(value, deadZone);
}

// Combines keys, analog sources and script values by taking the largest magnitude, not the sum, so
// a held key (1) and a stick at 0.4 give 1. A bound axis sees touch feeds only through a "touch "
// source in its binding; the feed under its own name is read only when there is no binding.
float InputService::axisValue(std::string_view name, bool smoothed) const {
    float value = 0;
    if (const AxisBinding* a = bindings_.findAxis(name)) {
        if (smoothed) {
            if (const float* s = lookup(smoothed_, name)) value = *s;
        } else {
            auto heldAny = [&](const std::vector<std::string>& inputs) {
                return std::any_of(inputs.begin(), inputs.end(), [&](const std::string& i) {
                    const Digital* d = digital(i);
                    return d && d->held;
                });
            };
            // Opposite keys held together cancel to 0.
            value = (heldAny(a->positive) ? 1.0f : 0.0f) - (heldAny(a->negative) ? 1.0f : 0.0f);
        }
        for (const AnalogInput& in : a->analog)
            value = largest(value, analog(in.source, a->deadZone, false) * in.scale);
    } else if (const float* t = lookup(touchAxes_, name)) {
        value = *t;
    }
    if (const float* v = lookup(virtualAxes_, name)) value = largest(value, *v);
    return value;
}

void InputService::updateSmoothing(float dt) {
    for (const AxisBinding& a : bindings_.axes()) {
        // An axis without keys gets no smoothed entry, so its digital part reads 0.
        if (a.positive.empty() && a.negative.empty()) continue;
        auto heldAny = [&](const std::vector<std::string>& inputs) {
            return std::any_of(inputs.begin(), inputs.end(), [&](const std::string& i) {
                const Digital* d = digital(i);
                return d && d->held;
            });
        };
        const float target = (heldAny(a.positive) ? 1.0f : 0.0f) - (heldAny(a.negative) ? 1.0f : 0.0f);
        float& s = smoothed_[key(a.name)];
        if (target == 0) {
            s = moveTowards(s, 0, a.gravity * dt);
        } else {
            // With snap, reversing starts from 0: at 0.6 with target -1 the product is negative,
            // so the old direction is dropped at once.
            if (a.snap && s * target < 0) s = 0;
            // The step is rate times time: a sensitivity of 3 over 0.02 s allows 0.06.
            s = moveTowards(s, target, a.sensitivity * dt);
        }
    }
}

float InputService::getAxis(std::string_view name) const {
    return suspended_ ? 0 : axisValue(name, true);
}

float InputService::getAxisRaw(std::string_view name) const {
    return suspended_ ? 0 : axisValue(name, false);
}

// Covers only the analog and touch part of a button; callers check keys and script holds
// themselves. The dead zone is 0 because the threshold does that work, and a negative scale
// selects the other direction: -0.8 * -1 passes a threshold of 0.5.
bool InputService::buttonHeld(std::string_view name, bool previous) const {
    if (const ButtonBinding* b = bindings_.findButton(name)) {
        for (const AnalogInput& in : b->analog)
            if (analog(in.source, 0, previous) * in.scale > b->threshold) return true;
    }
    if (const bool* t = lookup(previous ? touchButtonsPrevious_ : touchButtons_, name); t && *t) return true;
    return false;
}

bool InputService::getButton(std::string_view name) const {
    if (suspended_) return false;
    if (const ButtonBinding* b = bindings_.findButton(name)) {
        for (const std::string& i : b->inputs)
            if (const Digital* d = digital(i); d && d->held) return true;
    }
    if (const Digital* v = lookup(virtual_, name); v && v->held) return true;
    return buttonHeld(name, false);
}

bool InputService::getButtonDown(std::string_view name) const {
    if (suspended_) return false;
    if (const ButtonBinding* b = bindings_.findButton(name)) {
        for (const std::string& i : b->inputs)
            if (const Digital* d = digital(i); d && d->down) return true;
    }
    if (const Digital* v = lookup(virtual_, name); v && v->down) return true;
    // Analog and touch inputs store no edge, so it is derived from two frames: with a threshold of
    // 0.5, going from 0.3 to 0.7 counts as a press.
    return buttonHeld(name, false) && !buttonHeld(name, true);
}

bool InputService::getButtonUp(std::string_view name) const {
    if (suspended_) return false;
    if (const ButtonBinding* b = bindings_.findButton(name)) {
        for (const std::string& i : b->inputs)
            if (const Digital* d = digital(i); d && d->up) return true;
    }
    if (const Digital* v = lookup(virtual_, name); v && v->up) return true;
    return !buttonHeld(name, false) && buttonHeld(name, true);
}

bool InputService::getKey(std::string_view name) const {
    if (suspended_ && name != "mouse 0") return false;  // the pointer stays with the UI
    const Digital* d = digital(name);
    return d && d->held;
}

bool InputService::getKeyDown(std::string_view name) const {
    if (suspended_ && name != "mouse 0") return false;  // the pointer stays with the UI
    const Digital* d = digital(name);
    return d && d->down;
}

bool InputService::getKeyUp(std::string_view name) const {
    if (suspended_ && name != "mouse 0") return false;  // the pointer stays with the UI
    const Digital* d = digital(name);
    return d && d->up;
}

// Looks the finger up by id each time, because touches_ may move its elements as it grows or
// shrinks. Do not keep the pointer past the next beginFrame.
const Touch* InputService::primaryTouch() const {
    if (!primaryTouch_) return nullptr;
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.id == *primaryTouch_; });
    return it == touches_.end() ? nullptr : &*it;
}

bool InputService::usingTouchPointer() const {
    return pointerDevice_ == InputDevice::Touch && primaryTouch() != nullptr;
}

Vec2 InputService::pointerPosition() const {
    // usingTouchPointer has already checked that the primary finger exists, so the dereference
    // cannot meet null.
    if (usingTouchPointer()) return primaryTouch()->position;
    return mousePosition_;
}

bool InputService::pointerPressed() const {
    // Tests began and not the phase, which is already Ended for a finger that landed and lifted in
    // the same frame.
    if (const Touch* t = primaryTouch(); t && t->began) return true;
    return getKeyDown("mouse 0");
}

bool InputService::pointerHeld() const {
    if (const Touch* t = primaryTouch(); t && t->phase != TouchPhase::Ended) return true;
    return getKey("mouse 0");
}

bool InputService::pointerReleased() const {
    if (const Touch* t = primaryTouch(); t && t->phase == TouchPhase::Ended) return true;
    return getKeyUp("mouse 0");
}

void InputService::setCursorLocked(bool locked) {
    if (locked == cursorLocked_) return;
    cursorLocked_ = locked;
    for (auto& s : sources_) s->applyCursorLock(locked);
}

// Several controls may feed one axis; the largest magnitude wins, whatever their order. A value
// lasts only until the next beginFrame, so it must be fed each frame.
void InputService::feedTouchAxis(std::string_view axis, float value) {
    float& v = touchAxes_[key(axis)];
    v = largest(v, value);
}

void InputService::feedTouchButton(std::string_view button, bool held) {
    bool& b = touchButtons_[key(button)];
    // Or-ed, so a control that is not held cannot cancel another one holding the same button.
    b = b || held;
}

}  // namespace pavouk
