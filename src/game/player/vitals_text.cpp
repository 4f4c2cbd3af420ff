#include "player/vitals_text.h"

#include <cmath>

#include "core/text.h"

namespace pavouk {

namespace {

/// Nearest whole number, halves to the even neighbour, whatever the floating-point rounding mode.
float roundHalfEven(float x) {
    const float down = std::floor(x);
    const float rest = x - down;
    if (rest > 0.5f) return down + 1;
    if (rest < 0.5f) return down;
    return std::fmod(down, 2.0f) == 0 ? down : down + 1;
}

}  // namespace

float readoutValue(float points) {
    const float tenth = roundHalfEven(points / 10.0f);
    // Written so that -0 and NaN both become a plain 0.
    return tenth > 0 ? tenth : 0.0f;
}

std::string readoutText(std::string_view prefix, float points) {
    return cat(prefix, readoutValue(points));
}

}  // namespace pavouk
