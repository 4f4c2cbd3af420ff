#pragma once
// What a clip does when its time runs past its end.

#include <array>
#include <string_view>
#include <utility>

#include "core/type_info.h"

namespace pavouk {

/// Wrap modes, numbered as the AI's animation records store them. `Default` defers to the clip's own
/// mode, then to the player's, and finally means `Once`.
enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

/// The first of `modes` that is not Default, or Once.
[[nodiscard]] WrapMode resolveWrapMode(WrapMode state, WrapMode clip, WrapMode player = WrapMode::Default);

/// Maps a running clip time onto [0, length] for sampling: clamped (Once, ClampForever), repeated
/// (Loop) or mirrored every other round (PingPong). A length of 0 or less samples at 0.
[[nodiscard]] float wrapClipTime(WrapMode mode, float time, float length);

/// The name of a mode as clip and scene files write it ("Loop").
[[nodiscard]] std::string_view wrapModeName(WrapMode mode);

/// Whether a clip that wraps this way keeps playing by itself (everything except Once).
[[nodiscard]] inline bool wrapRunsForever(WrapMode resolved) {
    return resolved != WrapMode::Once;
}

}  // namespace pavouk

template <>
struct pavouk::EnumTraits<pavouk::WrapMode> {
    static constexpr std::array values{std::pair{std::string_view("Default"), WrapMode::Default},
                                       std::pair{std::string_view("Once"), WrapMode::Once},
                                       std::pair{std::string_view("Loop"), WrapMode::Loop},
                                       std::pair{std::string_view("PingPong"), WrapMode::PingPong},
                                       std::pair{std::string_view("ClampForever"), WrapMode::ClampForever}};
};
