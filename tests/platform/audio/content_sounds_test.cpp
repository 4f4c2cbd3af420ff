// The game's default sounds: every recipe under content/sounds renders cleanly.

#include <gtest/gtest.h>

#include "audio_world.h"

namespace pavouk::testing {
namespace {

std::vector<std::string> recipePaths() {
    std::vector<std::string> paths;
    // Looks at this one folder and does not go down into "ambient", whose beds have their own test
    // with other limits.
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(PAVOUK_CONTENT_DIR) / "sounds"))
        if (e.path().extension() == ".json") paths.push_back("sounds/" + e.path().filename().string());
    // The directory iterator gives no fixed order, and the binary_search further down needs a
    // sorted list.
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(ContentSounds, EveryRecipeRendersWithoutClicksOrComplaints) {
    AudioWorld w(AudioDeviceMode::Silent);
    const auto paths = recipePaths();
    // Without a lower bound, an empty folder would pass the loop without checking anything.
    ASSERT_GE(paths.size(), 25u);
    for (const auto& path : paths) {
        const auto clip = w.audio.library().load(path);
        ASSERT_NE(clip, nullptr) << path;
        EXPECT_GE(clip->length(), 0.02f) << path;
        // Music loops run for bars; the other sounds are short.
        EXPECT_LE(clip->length(), path.starts_with("sounds/music_") ? 30.0f : 4.0f) << path;
        EXPECT_GE(clip->peak(), 0.3f) << path;
        // A sound that starts or stops on a loud sample clicks.
        EXPECT_LT(std::fabs(clip->samples.front()), 0.02f) << path;
        // The limit at the end follows the clip's own loudness: with a peak of 0.5 the last sample
        // must stay below 0.005.
        EXPECT_LT(std::fabs(clip->samples.back()), 0.01f * clip->peak()) << path;
    }
    // The text after << is evaluated only when the check fails, so lines()[0] is not read from an
    // empty list.
    EXPECT_EQ(w.captured.lines().size(), 0u) << w.captured.lines()[0].text;
}

TEST(ContentSounds, EveryActionOfTheGameHasItsSound) {
    const auto paths = recipePaths();
    // Only the presence of each recipe is checked here. That the recipes load and sound right is
    // covered by the test above.
    for (const char* name :
         {"shot_pistol",    "shot_smg",     "shot_rifle",    "shot_shotgun",  "rocket_launch", "reload",
          "empty_click",    "weapon_ready", "weapon_switch", "grenade_throw", "hurt_1",        "hurt_2",
          "hurt_3",         "explosion_1",  "explosion_2",   "explosion_3",   "explosion_4",   "hit_house_1",
          "hit_house_2",    "hit_car_1",    "hit_car_2",     "pickup_health", "pickup_armour", "pickup_ammo",
          "level_complete", "spider_hiss",  "spider_bite",   "spider_hurt",   "spider_death",  "ui_click",
          "ui_error",       "music_menu",   "music_level",   "music_reward"})
        EXPECT_TRUE(std::binary_search(paths.begin(), paths.end(), std::string("sounds/") + name + ".json"))
            << name;
}

TEST(ContentSounds, AmbientBedsLoopWithoutClicksAndNeverFallSilent) {
    AudioWorld w(AudioDeviceMode::Silent);
    int beds = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(PAVOUK_CONTENT_DIR) /
                                                             "sounds" / "ambient")) {
        const std::string path = "sounds/ambient/" + e.path().filename().string();
        // Adds the path to each failure in this round, as most of the checks below do not name the
        // clip.
        SCOPED_TRACE(path);
        const auto clip = w.audio.library().load(path);
        ASSERT_NE(clip, nullptr);
        ++beds;
        EXPECT_GE(clip->length(), 20.0f) << "long enough that the loop is not heard";
        EXPECT_LT(std::fabs(clip->samples.front()), 0.02f);
        EXPECT_LT(std::fabs(clip->samples.back()), 0.02f);
        // Every second of the bed (its fades aside) carries the floor of wind or hum.
        const std::size_t second = clip->samples.size() / static_cast<std::size_t>(clip->length());
        // Starts one second in and stops before the last one, where the fades are. A bed of
        // exactly 20 s is checked in windows that start at 1 to 17 s.
        for (std::size_t from = second; from + 2 * second < clip->samples.size(); from += second) {
            double sum = 0;
            for (std::size_t i = from; i < from + second; ++i) sum += clip->samples[i] * clip->samples[i];
            // The root of the mean square is the average level, so a window with one loud click in
            // silence does not pass as easily as it would by its peak.
            EXPECT_GT(std::sqrt(sum / static_cast<double>(second)), 0.01)
                << "silent at " << from / second << " s";
        }
    }
    EXPECT_GE(beds, 12) << "two moods for each of the six places";
    EXPECT_EQ(w.captured.lines().size(), 0u) << w.captured.lines()[0].text;
}

}  // namespace
}  // namespace pavouk::testing
