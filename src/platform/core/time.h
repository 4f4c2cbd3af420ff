#pragma once
// Frame clock of one world. Game time scales with timeScale and stands still at 0; unscaled time
// always runs.

#include <cstdint>

namespace pavouk {

struct Time {
    float time = 0;                        ///< game seconds since the world started
    float deltaTime = 0;                   ///< game seconds of this frame (frame time × timeScale)
    float unscaledTime = 0;                ///< real seconds since the world started
    float unscaledDeltaTime = 0;           ///< real seconds of this frame, clamped after a stall
    float smoothDeltaTime = 0;             ///< deltaTime smoothed over recent frames
    float timeScale = 1;                   ///< 0 pauses the game
    float fixedDeltaTime = 1.0f / 60.0f;   ///< physics step in game seconds
    float fixedTime = 0;                   ///< game time of the last physics step
    float maximumDeltaTime = 1.0f / 3.0f;  ///< longest frame counted; longer stalls are clamped
    std::int64_t frameCount = 0;           ///< frames started so far
};

}  // namespace pavouk
