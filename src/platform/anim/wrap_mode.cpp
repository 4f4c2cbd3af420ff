/*
 * Picks the wrap mode in force and maps a running time into the clip, with plain clamping for
 * every mode that neither repeats nor mirrors.
 */
#include "anim/wrap_mode.h"

#include <cmath>

namespace pavouk {

WrapMode resolveWrapMode(WrapMode state, WrapMode clip, WrapMode player) {
    if (state != WrapMode::Default) return state;
    if (clip != WrapMode::Default) return clip;
    if (player != WrapMode::Default) return player;
    return WrapMode::Once;
}

float wrapClipTime(WrapMode mode, float time, float length) {
    if (!(length > 0)) return 0;
    switch (mode) {
        case WrapMode::Loop: {
            float t = std::fmod(time, length);
            // fmod keeps the sign of `time`: -0.5 with length 2 stays -0.5 and becomes 1.5.
            if (t < 0) t += length;
            return t;
        }
        case WrapMode::PingPong: {
            float t = std::fmod(time, 2 * length);
            if (t < 0) t += 2 * length;
            // With length 2, time 3 is on the way back and gives 1.
            return t > length ? 2 * length - t : t;
        }
        default:
            return time < 0 ? 0 : (time > length ? length : time);
    }
}

std::string_view wrapModeName(WrapMode mode) {
    for (const auto& [name, value] : EnumTraits<WrapMode>::values)
        if (value == mode) return name;
    return "Default";
}

}  // namespace pavouk
