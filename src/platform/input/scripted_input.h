#pragma once
// A scripted input source: presses, releases, axes, pointer and touches placed at frames. It drives
// tests, headless runs and bots exactly like a player's devices would, frame for frame.
//
//   auto& script = static_cast<ScriptedInput&>(input.addSource(std::make_unique<ScriptedInput>()));
//   script.at(0).keyDown("space").at(2).keyUp("space").at(5).click({640, 360});
//
// Frames count the polls of this source from 0 (its first frame). Events of one frame arrive in the
// order they were added.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "input/input_source.h"

namespace pavouk {

class ScriptedInput : public InputSource {
public:
    /// Later calls add their events at `frame`.
    ScriptedInput& at(std::int64_t frame);

    ScriptedInput& keyDown(std::string_view key);
    ScriptedInput& keyUp(std::string_view key);
    /// Down at the current frame, up at the next.
    ScriptedInput& tapKey(std::string_view key);
    /// Holds a named button ("Jump") regardless of its bindings, until buttonUp.
    ScriptedInput& buttonDown(std::string_view button);
    ScriptedInput& buttonUp(std::string_view button);
    /// Holds a named axis at `value` from this frame on; 0 lets it go.
    ScriptedInput& axis(std::string_view axis, float value);
    /// A gamepad axis ("pad leftx") at `value`, before its dead zone.
    ScriptedInput& padAxis(std::string_view axis, float value);
    ScriptedInput& wheel(float notches);

    ScriptedInput& pointerMove(Vec2 position);
    /// Moves the mouse to `position` and presses its primary button.
    ScriptedInput& pointerDown(Vec2 position);
    /// Releases the primary button where the pointer is.
    ScriptedInput& pointerUp();
    /// Down at the current frame, up at the next, without moving in between.
    ScriptedInput& click(Vec2 position);
    /// Down at `from`, moves evenly to `to` over `frames` frames (at least 1), up there on the frame after.
    ScriptedInput& drag(Vec2 from, Vec2 to, int frames);

    ScriptedInput& touchDown(int finger, Vec2 position);
    ScriptedInput& touchMove(int finger, Vec2 position);
    /// Lifts the finger where it last was.
    ScriptedInput& touchUp(int finger);
    /// Finger down at `from`, moves evenly to `to` over `frames` frames, lifted on the frame after.
    ScriptedInput& swipe(int finger, Vec2 from, Vec2 to, int frames);

    /// Asks the run to end (InputService::quitRequested).
    ScriptedInput& quit();

    /// Every scheduled event has been delivered.
    [[nodiscard]] bool finished() const;
    /// The last frame that has an event (-1 when empty).
    [[nodiscard]] std::int64_t lastFrame() const;

    void poll(std::int64_t frame, std::vector<InputEvent>& out) override;

private:
    struct Scheduled {
        InputEvent event;
        bool hasPosition = true;  // a release without position takes the last one
    };
    ScriptedInput& add(std::int64_t frame, InputEvent e, bool hasPosition = true);

    std::int64_t cursor_ = 0;
    std::multimap<std::int64_t, Scheduled> events_;  // multimap keeps insertion order per frame
    std::int64_t polledUpTo_ = -1;
    Vec2 pointer_{0, 0};
    std::map<int, Vec2> fingers_;
};

}  // namespace pavouk
