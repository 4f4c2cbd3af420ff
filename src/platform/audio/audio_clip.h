#pragma once
// A sound in memory: interleaved float samples in [-1, 1], mono or stereo, at its own frequency.
// Clips are immutable once made and shared between every source that plays them.

#include <cstddef>
#include <string>
#include <vector>

namespace pavouk {

struct AudioClip {
    std::string name;            ///< content path it was loaded from (for log lines)
    std::vector<float> samples;  ///< interleaved, frames × channels
    int channels = 1;            ///< 1 or 2
    int frequency = 44100;       ///< frames per second

    /// Number of sample frames (one sample per channel each).
    [[nodiscard]] std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    /// Duration in seconds at pitch 1.
    [[nodiscard]] float length() const {
        return frequency > 0 ? static_cast<float>(frames()) / static_cast<float>(frequency) : 0.0f;
    }
    /// Average of the channels of one frame; 0 outside the clip.
    [[nodiscard]] float monoAt(std::size_t frame) const;
    /// Largest sample magnitude.
    [[nodiscard]] float peak() const;
};

}  // namespace pavouk
