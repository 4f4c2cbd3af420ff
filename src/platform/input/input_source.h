#pragma once
// A producer of raw input events: the SDL devices, a scripted run, a bot. The input service polls every
// source once at the start of each frame.

#include <cstdint>
#include <vector>

#include "input/input_event.h"

namespace pavouk {

class InputSource {
public:
    virtual ~InputSource() = default;
    /// Appends the events that happened since the last poll. `frame` counts polls from 0.
    virtual void poll(std::int64_t frame, std::vector<InputEvent>& out) = 0;
    /// Asks the device to lock (hide and hold) the pointer or to free it; sources without a cursor ignore it.
    virtual void applyCursorLock(bool /*locked*/) {}
};

}  // namespace pavouk
