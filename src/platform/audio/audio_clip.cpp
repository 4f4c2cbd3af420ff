/*
 * Computes a frame's channel average and the clip's peak directly from the interleaved samples.
 */
#include "audio/audio_clip.h"

#include <cmath>

namespace pavouk {

float AudioClip::monoAt(std::size_t frame) const {
    if (frame >= frames()) return 0;
    // In stereo, frame 3 starts at sample 6.
    const float* f = samples.data() + frame * static_cast<std::size_t>(channels);
    return channels == 2 ? 0.5f * (f[0] + f[1]) : f[0];
}

float AudioClip::peak() const {
    float p = 0;
    for (float s : samples) p = std::max(p, std::fabs(s));
    return p;
}

}  // namespace pavouk
