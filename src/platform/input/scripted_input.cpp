/*
 * Plays back a script of input events: the builder calls file events under frame numbers, and poll
 * later hands out the due ones in frame order. at chooses the frame for the calls that follow, and
 * each builder call returns the script so that calls can be chained. Calls that span several
 * frames leave that chosen frame unchanged, so the next call starts from it again. Mouse deltas
 * and the position of a lifted finger are worked out in poll, since events can be added out of
 * frame order.
 */
#include "input/scripted_input.h"

#include <algorithm>

namespace pavouk {
namespace {

InputEvent named(InputEventKind kind, std::string_view name, float value = 0) {
    InputEvent e;
    e.kind = kind;
    e.name = std::string(name);
    e.value = value;
    return e;
}

InputEvent placed(InputEventKind kind, Vec2 position, int id = 0) {
    InputEvent e;
    e.kind = kind;
    e.position = position;
    e.id = id;
    return e;
}

}  // namespace

ScriptedInput& ScriptedInput::at(std::int64_t frame) {
    // Polling starts after frame -1, so an event filed under a negative frame would never be
    // delivered.
    cursor_ = std::max<std::int64_t>(0, frame);
    return *this;
}

ScriptedInput& ScriptedInput::add(std::int64_t frame, InputEvent e, bool hasPosition) {
    // Equal keys keep the order in which they were added, which pointerDown relies on to move
    // before it presses.
    events_.emplace(frame, Scheduled{std::move(e), hasPosition});
    return *this;
}

ScriptedInput& ScriptedInput::keyDown(std::string_view k) {
    return add(cursor_, named(InputEventKind::Press, k));
}
ScriptedInput& ScriptedInput::keyUp(std::string_view k) {
    return add(cursor_, named(InputEventKind::Release, k));
}
ScriptedInput& ScriptedInput::tapKey(std::string_view k) {
    add(cursor_, named(InputEventKind::Press, k));
    // The release waits a frame, so the key reads as held for one whole frame.
    return add(cursor_ + 1, named(InputEventKind::Release, k));
}
ScriptedInput& ScriptedInput::buttonDown(std::string_view b) {
    return add(cursor_, named(InputEventKind::VirtualPress, b));
}
ScriptedInput& ScriptedInput::buttonUp(std::string_view b) {
    return add(cursor_, named(InputEventKind::VirtualRelease, b));
}
ScriptedInput& ScriptedInput::axis(std::string_view a, float v) {
    return add(cursor_, named(InputEventKind::VirtualAxis, a, v));
}
ScriptedInput& ScriptedInput::padAxis(std::string_view a, float v) {
    return add(cursor_, named(InputEventKind::PadAxis, a, v));
}
ScriptedInput& ScriptedInput::wheel(float notches) {
    return add(cursor_, named(InputEventKind::Wheel, "", notches));
}

ScriptedInput& ScriptedInput::pointerMove(Vec2 p) {
    return add(cursor_, placed(InputEventKind::PointerMove, p));
}
ScriptedInput& ScriptedInput::pointerDown(Vec2 p) {
    pointerMove(p);
    return add(cursor_, named(InputEventKind::Press, "mouse 0"));
}
ScriptedInput& ScriptedInput::pointerUp() {
    return add(cursor_, named(InputEventKind::Release, "mouse 0"));
}
ScriptedInput& ScriptedInput::click(Vec2 p) {
    pointerDown(p);
    return add(cursor_ + 1, named(InputEventKind::Release, "mouse 0"));
}
ScriptedInput& ScriptedInput::drag(Vec2 from, Vec2 to, int frames) {
    // At least one step, which also keeps the division below from dividing by zero.
    frames = std::max(1, frames);
    const std::int64_t start = cursor_;
    pointerDown(from);
    // From frame 5 with 4 frames, the press is at 5, the moves at 6 to 9 reach 25, 50, 75 and 100
    // percent of the way, and the release is at 10.
    for (int i = 1; i <= frames; ++i)
        add(start + i,
            placed(InputEventKind::PointerMove, from + (to - from) * (static_cast<float>(i) / frames)));
    add(start + frames + 1, named(InputEventKind::Release, "mouse 0"));
    return *this;
}

ScriptedInput& ScriptedInput::touchDown(int f, Vec2 p) {
    return add(cursor_, placed(InputEventKind::TouchDown, p, f));
}
ScriptedInput& ScriptedInput::touchMove(int f, Vec2 p) {
    return add(cursor_, placed(InputEventKind::TouchMove, p, f));
}
ScriptedInput& ScriptedInput::touchUp(int f) {
    // The false makes poll replace {0, 0} with the finger's last known position.
    return add(cursor_, placed(InputEventKind::TouchUp, {0, 0}, f), false);
}
ScriptedInput& ScriptedInput::swipe(int f, Vec2 from, Vec2 to, int frames) {
    frames = std::max(1, frames);
    const std::int64_t start = cursor_;
    touchDown(f, from);
    for (int i = 1; i <= frames; ++i)
        add(start + i,
            placed(InputEventKind::TouchMove, from + (to - from) * (static_cast<float>(i) / frames), f));
    // This release carries its own position, so poll leaves it as it is.
    add(start + frames + 1, placed(InputEventKind::TouchUp, to, f));
    return *this;
}

ScriptedInput& ScriptedInput::quit() {
    return add(cursor_, named(InputEventKind::Quit, ""));
}

bool ScriptedInput::finished() const {
    // The map is sorted by frame, so checking the last key is enough. An empty script counts as
    // finished.
    return events_.empty() || events_.rbegin()->first <= polledUpTo_;
}

std::int64_t ScriptedInput::lastFrame() const {
    return events_.empty() ? -1 : events_.rbegin()->first;
}

void ScriptedInput::poll(std::int64_t frame, std::vector<InputEvent>& out) {
    // Everything due since the last poll; events added later for frames already read are not replayed.
    for (auto it = events_.upper_bound(polledUpTo_); it != events_.end() && it->first <= frame; ++it) {
        // Works on a copy: the script keeps its events, which finished and lastFrame still read.
        InputEvent e = it->second.event;
        switch (e.kind) {
            case InputEventKind::PointerMove:
                // Scripts give positions only, so the movement is taken from the previous one:
                // (100, 50) then (130, 50) gives (30, 0).
                e.delta = e.position - pointer_;
                pointer_ = e.position;
                break;
            case InputEventKind::TouchDown:
            case InputEventKind::TouchMove:
                fingers_[e.id] = e.position;
                break;
            case InputEventKind::TouchUp:
                if (!it->second.hasPosition) {
                    auto f = fingers_.find(e.id);
                    if (f != fingers_.end()) e.position = f->second;
                }
                // Forgets the finger, so a later touch with the same id starts afresh.
                fingers_.erase(e.id);
                break;
            default:
                break;
        }
        out.push_back(std::move(e));
    }
    // Never moves back, so polling with a lower frame number cannot deliver events twice.
    polledUpTo_ = std::max(polledUpTo_, frame);
}

}  // namespace pavouk
