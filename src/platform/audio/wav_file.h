#pragma once
// RIFF/WAVE files: reading PCM (8, 16, 24, 32 bits) and 32-bit float, mono or stereo; writing 16-bit PCM.

#include <optional>
#include <string>
#include <string_view>

#include "audio/audio_clip.h"

namespace pavouk {

class Log;

/// Decodes a WAV file held in memory. On a fault logs one error naming `file` and returns nothing.
[[nodiscard]] std::optional<AudioClip> decodeWav(std::string_view bytes, std::string_view file, Log& log);

/// A 16-bit PCM WAV file of the clip (samples clamped to [-1, 1]).
[[nodiscard]] std::string encodeWav(const AudioClip& clip);

}  // namespace pavouk
