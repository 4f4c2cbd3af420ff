/*
 * Turns a whole Ogg Vorbis file in memory into one clip of interleaved float samples. The decoder
 * is opened, its channel count checked, its output appended chunk by chunk, and it is closed
 * before the finished clip is checked. Faults leave through one helper that logs the reason and
 * returns nothing.
 */
#include "audio/ogg_file.h"

#include <algorithm>
#include <climits>

#include "core/log.h"

// libstb holds the decoder itself; this is only its declarations.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace pavouk {
namespace {
constexpr std::size_t kMaxFrames = 48000u * 600;  // ten minutes
constexpr int kChunkFrames = 4096;
}  // namespace

std::optional<AudioClip> decodeOgg(std::string_view bytes, std::string_view file, Log& log) {
    auto fail = [&](std::string_view why) -> std::optional<AudioClip> {
        log.error("AUDIO: ", file, ": ", why, "; the sound stays silent");
        return std::nullopt;
    };
    // The decoder takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > INT_MAX) return fail("too large for an Ogg file");
    int error = 0;
    stb_vorbis* ogg = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                             static_cast<int>(bytes.size()), &error, nullptr);
    if (!ogg) return fail(cat("not an Ogg Vorbis file (decoder error ", error, ")"));
    const stb_vorbis_info info = stb_vorbis_get_info(ogg);
    if (info.channels != 1 && info.channels != 2) {
        stb_vorbis_close(ogg);
        return fail(cat(info.channels, " channels: only mono and stereo are supported"));
    }
    AudioClip clip;
    clip.name = std::string(file);
    clip.channels = info.channels;
    clip.frequency = static_cast<int>(info.sample_rate);
    // Decoded in chunks rather than trusting the stream's stated length.
    std::vector<float> chunk(static_cast<std::size_t>(kChunkFrames * info.channels));
    for (;;) {
        // The size passed counts floats, but the result counts frames: 8192 floats of stereo give
        // at most 4096 frames, hence the multiplication when appending.
        const int got = stb_vorbis_get_samples_float_interleaved(ogg, info.channels, chunk.data(),
                                                                 static_cast<int>(chunk.size()));
        if (got <= 0) break;
        clip.samples.insert(clip.samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
        // Leaves early so that an overlong file is not decoded whole; the same test after the loop
        // turns it into a failure.
        if (clip.frames() > kMaxFrames) break;
    }
    stb_vorbis_close(ogg);
    if (clip.frames() > kMaxFrames) return fail("longer than ten minutes");
    if (clip.samples.empty()) return fail("no samples could be decoded");
    if (clip.frequency < 1000 || clip.frequency > 384000)
        return fail(cat("sample rate ", clip.frequency, " Hz is out of range"));
    // Lossy decoding can overshoot full scale.
    for (float& s : clip.samples) s = std::clamp(s, -1.0f, 1.0f);
    return clip;
}

}  // namespace pavouk
