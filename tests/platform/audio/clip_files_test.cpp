// WAV and Ogg Vorbis files: what decodes, and that a broken file is named with its fault.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "audio/ogg_file.h"
#include "audio/wav_file.h"
#include "audio_world.h"

namespace pavouk::testing {
namespace {

// Writes the low `bytes` bytes of `v`, lowest first, as WAV files store numbers: le(0x4000, 2)
// gives 00 40.
std::string le(std::uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

/// A WAV file with the given header values and raw sample bytes; `extensible` wraps the format in
/// WAVE_FORMAT_EXTENSIBLE.
std::string wavBytes(std::uint16_t format, int channels, int bits, int rate, const std::string& data,
                     bool extensible = false) {
    // The 16 bytes of a plain format chunk: format, channels, rate, bytes per second, bytes per
    // frame, bits. 16-bit stereo at 8000 Hz gives 32000 bytes per second and 4 bytes per frame.
    std::string fmt = le(extensible ? 0xFFFE : format, 2) + le(channels, 2) + le(rate, 4) +
                      le(rate * channels * bits / 8, 4) + le(channels * bits / 8, 2) + le(bits, 2);
    // The extension is 22 bytes long after its own size field: valid bits, a channel mask of 0,
    // and a 16-byte sub-format id whose first two bytes carry the real format. The other 14 are
    // filler. With it the chunk grows from 16 to 40 bytes.
    if (extensible) fmt += le(22, 2) + le(bits, 2) + le(0, 4) + le(format, 2) + std::string(14, '\x01');
    // A reader that skipped only the stated 3 bytes would land on the pad byte and miss the "fmt "
    // chunk behind it.
    const std::string junk = "LIST" + le(3, 4) + "abc" + '\0';  // odd-sized chunk with its pad byte
    const std::string body =
        "WAVE" + junk + "fmt " + le(fmt.size(), 4) + fmt + "data" + le(data.size(), 4) + data;
    // The RIFF size counts what follows it, so it leaves out the 8 bytes of the tag and the size
    // itself.
    return "RIFF" + le(body.size(), 4) + body;
}

// Reads in binary mode, so no byte is translated. A file that cannot be opened gives an empty
// string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(WavFile, RoundTripsSixteenBitPcm) {
    Log log;
    AudioClip stereo = tone(0.2f, 440, 0.7f, 22050);
    stereo.channels = 2;  // the same samples read as 2205 stereo frames
    for (const AudioClip& clip : {tone(0.25f, 440, 0.9f, 48000), stereo}) {
        const auto back = decodeWav(encodeWav(clip), "sounds/t.wav", log);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->channels, clip.channels);
        EXPECT_EQ(back->frequency, clip.frequency);
        ASSERT_EQ(back->samples.size(), clip.samples.size());
        // Half of one 16-bit step: the encoder has to round to the nearest value, and the decoder
        // has to use the same scale of 32768.
        for (std::size_t i = 0; i < clip.samples.size(); ++i)
            ASSERT_NEAR(back->samples[i], clip.samples[i], 0.5f / 32768) << i;
    }
}

TEST(WavFile, ReadsEachSampleFormat) {
    struct Case {
        const char* what;
        std::string file;
        int channels;
        std::vector<float> samples;
    };
    float half = 0.5f, quarter = -0.25f;
    // The floats are copied in the machine's own byte order, which is the file's order on a
    // little-endian machine.
    std::string floats(8, '\0');
    std::memcpy(floats.data(), &half, 4);
    std::memcpy(floats.data() + 4, &quarter, 4);
    // 8-bit samples are unsigned with silence at 0x80, so 0xC0 gives (192 - 128) / 128 = 0.5. The
    // wider integers are signed: 0xC000 is -16384 / 32768 = -0.5, and 0xE00000 is -2097152 /
    // 8388608 = -0.25. In the cut file 56 bytes come before the samples, so 58 bytes leave one of
    // the two samples the header promises, and that one is still returned.
    const Case cases[] = {
        {"8-bit", wavBytes(1, 1, 8, 8000, std::string("\x80\xC0\x40", 3)), 1, {0, 0.5f, -0.5f}},
        {"16-bit stereo", wavBytes(1, 2, 16, 8000, le(0x4000, 2) + le(0xC000, 2)), 2, {0.5f, -0.5f}},
        {"24-bit", wavBytes(1, 1, 24, 8000, le(0x400000, 3) + le(0xE00000, 3)), 1, {0.5f, -0.25f}},
        {"32-bit", wavBytes(1, 1, 32, 8000, le(0x40000000, 4)), 1, {0.5f}},
        {"float", wavBytes(3, 1, 32, 8000, floats), 1, {0.5f, -0.25f}},
        {"extensible 16-bit", wavBytes(1, 1, 16, 8000, le(0xC000, 2), true), 1, {-0.5f}},
        {"data cut short", wavBytes(1, 1, 16, 8000, le(0x4000, 2) + le(0x2000, 2)).substr(0, 58), 1, {0.5f}},
    };
    for (const Case& c : cases) {
        Log log;
        LogCapture captured(log);
        const auto clip = decodeWav(c.file, "sounds/t.wav", log);
        ASSERT_TRUE(clip) << c.what << ": " << (captured.lines().empty() ? "" : captured.lines()[0].text);
        EXPECT_EQ(clip->channels, c.channels) << c.what;
        EXPECT_EQ(clip->frequency, 8000) << c.what;
        // Compared exactly, since these values are sums of powers of two that a float holds
        // without rounding.
        EXPECT_EQ(clip->samples, c.samples) << c.what;
    }
}

TEST(WavFile, BrokenFilesAreNamedWithTheirFault) {
    // One whole 16-bit sample, so the cases that use it are not refused for being empty. Four
    // copies make one whole 64-bit sample, which leaves the width as the fault.
    const std::string pcm = le(0x4000, 2);
    const std::string noData =
        "RIFF" + le(28, 4) + "WAVEfmt " + le(16, 4) + wavBytes(1, 1, 16, 8000, "").substr(20, 16);
    struct Case {
        std::string file;
        const char* fault;
    };
    const Case cases[] = {
        {"", "not a WAV file"},
        {"OggS and more bytes", "not a WAV file"},
        {"RIFF" + le(4, 4) + "WAVE", "no \"fmt \" chunk"},
        {noData, "no \"data\" chunk"},
        {wavBytes(2, 1, 4, 8000, pcm), "sample format 2 is not PCM or float"},
        {wavBytes(1, 1, 12, 8000, pcm), "12-bit samples are not supported"},
        {wavBytes(3, 1, 64, 8000, pcm + pcm + pcm + pcm), "64-bit samples are not supported"},
        {wavBytes(1, 6, 16, 8000, pcm), "6 channels: only mono and stereo are supported"},
        {wavBytes(1, 1, 16, 0, pcm), "sample rate 0 Hz is out of range"},
        {wavBytes(1, 1, 16, 8000, ""), "no samples"},
    };
    for (const Case& c : cases) {
        Log log;
        LogCapture captured(log);
        EXPECT_FALSE(decodeWav(c.file, "sounds/broken.wav", log)) << c.fault;
        const auto lines = captured.lines();
        ASSERT_EQ(lines.size(), 1u) << c.fault;
        // rfind with position 0 can only match at the start, so this checks the beginning of the
        // line and leaves the rest of the message free.
        EXPECT_EQ(lines[0].text.rfind(std::string("AUDIO: sounds/broken.wav: ") + c.fault, 0), 0u)
            << lines[0].text;
    }
}

TEST(OggFile, DecodesStereoVorbis) {
    Log log;
    LogCapture captured(log);
    const auto clip = decodeOgg(readFile(PAVOUK_AUDIO_TEST_DATA "/tone_stereo.ogg"), "sounds/tone.ogg", log);
    ASSERT_TRUE(clip) << (captured.lines().empty() ? "" : captured.lines()[0].text);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->frequency, 22050);
    EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
    // Left 440 Hz, right 660 Hz: count upward zero crossings of each over the middle 0.4 s.
    for (int ch : {0, 1}) {
        int crossings = 0;
        // At 22050 Hz, frame 1103 is 0.05 s in and 8820 frames last 0.4 s. A 440 Hz tone crosses
        // upward about 176 times in that span and a 660 Hz tone about 264 times, and the margin of
        // 10 Hz allows 4 crossings either way. Starting past frame 0 also keeps i - 1 in range.
        for (std::size_t i = 1103; i < 1103 + 8820; ++i)
            crossings += clip->samples[2 * (i - 1) + ch] < 0 && clip->samples[2 * i + ch] >= 0;
        EXPECT_NEAR(crossings / 0.4f, ch == 0 ? 440 : 660, 10) << "channel " << ch;
    }
    EXPECT_NEAR(clip->peak(), 12000 / 32768.0f, 0.05f);
}

TEST(OggFile, BrokenFilesAreNamed) {
    const std::string ogg = readFile(PAVOUK_AUDIO_TEST_DATA "/tone_stereo.ogg");
    // No bytes, the start of another format, and a real Ogg file that breaks off after 60 bytes
    // all give the same message.
    for (const std::string& bytes : {std::string(), std::string("RIFF1234WAVE"), ogg.substr(0, 60)}) {
        Log log;
        LogCapture captured(log);
        EXPECT_FALSE(decodeOgg(bytes, "sounds/broken.ogg", log));
        EXPECT_EQ(captured.count(LogLevel::Error, "AUDIO: sounds/broken.ogg: not an Ogg Vorbis file"), 1u);
    }
}

}  // namespace
}  // namespace pavouk::testing
