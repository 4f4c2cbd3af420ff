/*
 * Scans the world's InputCapture components and stops at the first that holds the input.
 */
#include "shared/input_capture.h"

#include "core/world.h"

namespace pavouk {

bool inputCaptured(const World& world) {
    for (const InputCapture* screen : world.findObjectsOfType<InputCapture>())
        if (screen->holdsInput()) return true;
    return false;
}

}  // namespace pavouk
