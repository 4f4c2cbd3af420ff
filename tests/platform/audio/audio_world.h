#pragma once
// A small world with content and an audio service, plus measurements of rendered sound.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "audio/audio_listener.h"
#include "audio/audio_service.h"
#include "audio/audio_source.h"
#include "core/content.h"
#include "core/world.h"

namespace pavouk::testing {

/// 1/64 s: exact in binary, so frame counts in timing tests come out whole.
inline constexpr float kFrame = 1.0f / 64.0f;

struct AudioWorld {
    explicit AudioWorld(AudioServiceOptions options, std::filesystem::path contentRoot = PAVOUK_CONTENT_DIR)
        : content(world.addService(std::make_unique<Content>(std::move(contentRoot)))),
          audio(world.addService(std::make_unique<AudioService>(world, std::move(options)))) {}
    explicit AudioWorld(AudioDeviceMode mode, std::filesystem::path contentRoot = PAVOUK_CONTENT_DIR)
        : AudioWorld(AudioServiceOptions{mode, {}, 44100}, std::move(contentRoot)) {}

    Log log;
    LogCapture captured{log};
    World world{log};
    Content& content;
    AudioService& audio;

    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    /// An object at `position` with an audio source that does not play on its own.
    AudioSource& source(const Vec3& position = Vec3(0), float spatialBlend = 0) {
        SceneObject& o = world.createObject("speaker");
        o.transform().setPosition(position);
        auto& s = o.addComponent<AudioSource>();
        s.playOnAwake = false;
        s.spatialBlend = spatialBlend;
        return s;
    }
    /// Steps frames until `s` stops playing; the number of frames it took (limit + 1 if it never did).
    int framesUntilSilent(const AudioSource& s, int limit = 10000) {
        for (int n = 0; n <= limit; ++n) {
            if (!s.isPlaying()) return n;
            world.step(kFrame);
        }
        return limit + 1;
    }
};

/// A mono clip of `seconds` at `rate`, each sample given by `f(frame)`.
template <class F>
AudioClip makeClip(float seconds, F f, int rate = 44100) {
    AudioClip c;
    c.frequency = rate;
    c.samples.resize(static_cast<std::size_t>(std::lround(seconds * rate)));
    for (std::size_t i = 0; i < c.samples.size(); ++i) c.samples[i] = f(i);
    return c;
}
inline AudioClip tone(float seconds, float hz = 440, float amplitude = 0.5f, int rate = 44100) {
    return makeClip(
        seconds, [&](std::size_t i) { return amplitude * std::sin(6.2831853f * hz * i / rate); }, rate);
}

/// One channel of interleaved stereo.
inline std::vector<float> channel(const std::vector<float>& stereo, int which) {
    std::vector<float> out(stereo.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i + which];
    return out;
}
inline float peakOf(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}
inline float rmsOf(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / s.size()));
}
/// Index of the last sample louder than `threshold`; -1 if none.
inline long lastAbove(const std::vector<float>& s, float threshold) {
    for (long i = static_cast<long>(s.size()) - 1; i >= 0; --i)
        if (std::fabs(s[i]) > threshold) return i;
    return -1;
}
/// Index of the first sample louder than `threshold`; -1 if none.
inline long firstAbove(const std::vector<float>& s, float threshold) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::fabs(s[i]) > threshold) return static_cast<long>(i);
    return -1;
}

/// A fresh folder under the build tree, removed with the value.
struct TempDir {
    TempDir() {
        std::random_device rd;
        path = std::filesystem::path(PAVOUK_BINARY_DIR) / "audio-test-tmp" / std::to_string(rd());
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    void write(const std::string& relative, const std::string& bytes) const {
        const auto file = path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::FILE* f = std::fopen(file.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::filesystem::path path;
};

}  // namespace pavouk::testing
