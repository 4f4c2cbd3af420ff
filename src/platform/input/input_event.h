#pragma once
// One raw happening of an input device, in the device-neutral form that every input source (SDL, a
// script, a bot) produces and the input service consumes at the start of a frame.

#include <string>

#include "core/math.h"

namespace pavouk {

/// What an input event reports.
enum class InputEventKind {
    Press,    ///< a digital input went down: a key ("space"), a mouse button ("mouse 0"), a pad button ("pad
              ///< a")
    Release,  ///< a digital input went up
    PointerMove,   ///< the mouse moved to `position` (screen pixels, y down) by `delta`
    Wheel,         ///< the wheel turned by `value` notches (positive away from the player)
    PadAxis,       ///< a gamepad axis ("pad leftx", "pad left trigger") is at `value`, -1..1, up positive
    TouchDown,     ///< finger `id` touched the screen at `position`
    TouchMove,     ///< finger `id` moved to `position`
    TouchUp,       ///< finger `id` left the screen at `position`
    VirtualAxis,   ///< a named axis is held at `value` by a script or bot until set again (0 releases it)
    VirtualPress,  ///< a named button ("Jump") is held by a script or bot
    VirtualRelease,
    Quit,  ///< the window was closed or a script asks the run to end
};

/// One event. `name` holds the input's name for Press, Release, PadAxis and the virtual kinds.
struct InputEvent {
    InputEventKind kind = InputEventKind::Press;
    std::string name;
    Vec2 position{0, 0};
    Vec2 delta{0, 0};
    float value = 0;
    int id = 0;  ///< finger id for touches, pad instance for pad events
};

}  // namespace pavouk
