#pragma once
// Ogg Vorbis files, decoded whole into a clip (stb_vorbis).

#include <optional>
#include <string_view>

#include "audio/audio_clip.h"

namespace pavouk {

class Log;

/// Decodes an Ogg Vorbis file held in memory; mono or stereo. On a fault logs one error naming `file`
/// and returns nothing.
[[nodiscard]] std::optional<AudioClip> decodeOgg(std::string_view bytes, std::string_view file, Log& log);

}  // namespace pavouk
