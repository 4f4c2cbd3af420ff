/*
 * Converts between WAV bytes and clips of float samples. decodeWav walks the file's chunks, notes
 * the format and where the samples lie, checks both once the walk is over, and then converts
 * sample by sample through sampleAt. encodeWav writes the plainest form, a fixed 44-byte header
 * followed by 16-bit PCM. Decoding accepts more than encoding produces: 8 to 32-bit PCM, 32-bit
 * float and the extensible header.
 */
#include "audio/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/log.h"

namespace pavouk {
namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;
constexpr std::size_t kMaxFrames = 48000u * 600;  // ten minutes: larger is a broken header, not a sound

std::uint32_t u32(const unsigned char* p) {
    // The top byte is cast before its shift because as an int it could be pushed into the sign
    // bit.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t u16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Relies on decodeWav having checked the pairing of format and bits: float is taken to be 32 bits
// wide, and `default` means 32-bit PCM. A float that is NaN or infinite becomes silence, which
// keeps it from spreading through later mixing.
float sampleAt(const unsigned char* p, std::uint16_t format, int bits) {
    if (format == kFloat) {
        float f;
        std::memcpy(&f, p, 4);
        return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
    }
    switch (bits) {
        case 8:
            // WAV stores 8-bit samples unsigned with silence at 128, unlike the wider signed ones:
            // 0 gives -1 and 192 gives 0.5.
            return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        case 16:
            return static_cast<float>(static_cast<std::int16_t>(u16(p))) / 32768.0f;
        case 24: {
            const std::int32_t v = static_cast<std::int32_t>(u32(p) << 8) >> 8;  // only 3 bytes are used
            return static_cast<float>(v) / 8388608.0f;
        }
        default:
            return static_cast<float>(static_cast<std::int32_t>(u32(p))) / 2147483648.0f;
    }
}

void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

std::optional<AudioClip> decodeWav(std::string_view bytes, std::string_view file, Log& log) {
    auto fail = [&](std::string_view why) -> std::optional<AudioClip> {
        log.error("AUDIO: ", file, ": ", why, "; the sound stays silent");
        return std::nullopt;
    };
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return fail("not a WAV file (no RIFF/WAVE header)");

    // The header's sizes are not trusted; the chunk walk stays inside the bytes we have.
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    const unsigned char* samples = nullptr;
    std::size_t sampleBytes = 0;
    bool haveFormat = false;
    for (std::size_t pos = 12; pos + 8 <= bytes.size();) {
        const unsigned char* chunk = data + pos;
        const std::size_t size = u32(chunk + 4);
        // A chunk may claim more bytes than the file has left; `avail` is what is really there.
        // The loop condition guarantees the 8-byte chunk header, so the subtraction cannot wrap.
        const std::size_t avail = std::min(size, bytes.size() - pos - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Offsets below count from the chunk's start, including its 8-byte header, so the 16
            // bytes required here reach up to chunk + 24, just past `bits`.
            if (avail < 16) return fail("its \"fmt \" chunk is too short");
            format = u16(chunk + 8);
            channels = u16(chunk + 10);
            rate = u32(chunk + 12);
            bits = u16(chunk + 22);
            if (format == kExtensible) {
                if (avail < 40) return fail("its extensible \"fmt \" chunk is too short");
                format = u16(chunk + 32);  // the first two bytes of the sub-format GUID
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            samples = chunk + 8;
            sampleBytes = avail;
        }
        // Chunks are padded to an even length and the pad byte is not part of the size: a size of
        // 5 moves on by 14. Unknown chunks are skipped the same way.
        pos += 8 + size + (size & 1);
    }
    // Checked after the walk, so the two chunks may come in either order.
    if (!haveFormat) return fail("no \"fmt \" chunk");
    if (!samples) return fail("no \"data\" chunk");
    if (format != kPcm && format != kFloat)
        return fail(cat("sample format ", format, " is not PCM or float"));
    if ((format == kPcm && bits != 8 && bits != 16 && bits != 24 && bits != 32) ||
        (format == kFloat && bits != 32))
        return fail(cat(bits, "-bit samples are not supported (8, 16, 24, 32-bit PCM or 32-bit float)"));
    if (channels != 1 && channels != 2)
        return fail(cat(channels, " channels: only mono and stereo are supported"));
    if (rate < 1000 || rate > 384000) return fail(cat("sample rate ", rate, " Hz is out of range"));

    const std::size_t step = bits / 8u;
    // Neither factor can be 0 after the checks above. The division drops an incomplete last frame:
    // 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2 frames.
    const std::size_t frames = sampleBytes / (step * channels);
    if (frames == 0) return fail("no samples");
    if (frames > kMaxFrames) return fail(cat(frames, " frames is longer than ten minutes"));
    AudioClip clip;
    clip.name = std::string(file);
    clip.channels = channels;
    clip.frequency = static_cast<int>(rate);
    clip.samples.resize(frames * channels);
    for (std::size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] = sampleAt(samples + i * step, format, bits);
    return clip;
}

std::string encodeWav(const AudioClip& clip) {
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes, hence 36 and not 44. The data length is
    // always even, so no pad byte is needed.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, kPcm);
    put16(out, static_cast<std::uint16_t>(clip.channels));
    put32(out, static_cast<std::uint32_t>(clip.frequency));
    put32(out, static_cast<std::uint32_t>(clip.frequency * clip.channels * 2));
    put16(out, static_cast<std::uint16_t>(clip.channels * 2));
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    // The same scale as decoding, so a file read back gives the samples it was written from.
    for (float s : clip.samples) {
        // 0.5 becomes 16384, which decodes to 0.5 again. 1.0 would become 32768, one more than 16
        // bits can hold, so it is clamped to 32767; without that the cast would turn it into the
        // most negative value.
        const long v = std::clamp(std::lround(s * 32768.0f), -32768l, 32767l);
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return out;
}

}  // namespace pavouk
