// The spider kinds' sounds (content/sounds/<kind>_hiss|bite|hurt|death.json): every kind has all
// four, each kind sounds like itself (no two kinds share a sound), and their pitch follows their
// size: the big tarantula lower than the small cave spider and the robolings.

#include <gtest/gtest.h>

#include <map>

#include "audio_world.h"

namespace pavouk::testing {
namespace {

const char* const kKinds[] = {"acid_spider", "araneus",      "black_widow",  "cicurina", "geolycos",
                              "roboling",    "robot_spider", "skull_spider", "tarantula"};
const char* const kSounds[] = {"hiss", "bite", "hurt", "death"};

/// Sign changes per second: a rough measure of how high a sound is.
float crossingsPerSecond(const AudioClip& clip) {
    int n = 0;
    for (std::size_t i = 1; i < clip.samples.size(); ++i)
        n += (clip.samples[i - 1] < 0) != (clip.samples[i] < 0);
    return static_cast<float>(n) / clip.length();
}

TEST(SpiderKindSounds, EveryKindHasItsOwnFourSoundsPitchedToItsSize) {
    AudioWorld w(AudioDeviceMode::Silent);
    std::map<std::string, std::shared_ptr<const AudioClip>> clips;
    for (const std::string kind : kKinds)
        for (const std::string sound : kSounds) {
            const std::string path = "sounds/" + kind + "_" + sound + ".json";
            auto clip = w.audio.library().load(path);
            ASSERT_NE(clip, nullptr) << path;
            EXPECT_GT(clip->length(), 0.1f) << path;
            clips[kind + "_" + sound] = clip;
        }
    for (const std::string sound : kSounds) {
        for (std::size_t a = 0; a < std::size(kKinds); ++a)
            for (std::size_t b = a + 1; b < std::size(kKinds); ++b) {
                const auto& x = clips[kKinds[a] + ("_" + sound)]->samples;
                const auto& y = clips[kKinds[b] + ("_" + sound)]->samples;
                EXPECT_TRUE(x.size() != y.size() || !std::equal(x.begin(), x.end(), y.begin()))
                    << kKinds[a] << " and " << kKinds[b] << " share their " << sound;
            }
    }
    // (The robolings' death ends in a falling hum as they power down, so only their hurt is compared.)
    const struct {
        const char *low, *high, *sound;
    } pitches[] = {{"tarantula", "cicurina", "hurt"},
                   {"tarantula", "cicurina", "death"},
                   {"tarantula", "roboling", "hurt"},
                   {"robot_spider", "roboling", "hurt"}};
    for (const auto& p : pitches)
        EXPECT_LT(crossingsPerSecond(*clips[std::string(p.low) + "_" + p.sound]),
                  crossingsPerSecond(*clips[std::string(p.high) + "_" + p.sound]))
            << p.low << " is not deeper than " << p.high << " in " << p.sound;
    EXPECT_EQ(w.captured.lines().size(), 0u);
}

}  // namespace
}  // namespace pavouk::testing
