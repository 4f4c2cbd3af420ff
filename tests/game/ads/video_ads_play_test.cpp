/*
 * Follows a rewarded video from the button to the stored "xp". The scripted provider decides
 * whether an advert is ready, how many frames it lasts and which result it reports, and the tests
 * then compare the setting with its starting value. While an advert is up, game time, keys and
 * sound are held back, and all of them must return when it ends.
 */
#include "ads/video_ads_play.h"

#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "audio/audio_service.h"

namespace pavouk {
namespace {

using ads_test::AdsWorld;

struct Rewarded : AdsWorld {
    Rewarded() {
        ads->initialize("1234567", false);
        provider->ready["rewardedVideoZone"] = true;
        // The fraction makes it visible if a payment rounds the stored value.
        settings->setFloat("xp", 1000.25f);
        button = &world->createObject("Menu").addComponent<VideoAdsPlay>();
    }
    VideoAdsPlay* button = nullptr;
};

TEST(VideoAdsPlayTest, OnlyAFinishedVideoPaysAndOnlyOnce) {
    const struct {
        int result;
        bool pays;
        const char* line;
    } cases[] = {
        {2, true, "The ad was successfully shown."},
        {1, false, "The ad was skipped before reaching the end."},
        {0, false, "The ad failed to be shown."},
        {7, false, "ended with the unknown result 7"},
    };
    // Each result is reported once and twice. The second report must be logged and leave the gain
    // within the range of a single payment.
    for (const auto& c : cases) {
        for (bool twice : {false, true}) {
            Rewarded r;
            r.provider->result = c.result;
            r.provider->reportTwice = twice;
            r.button->ShowRewardedAd();
            r.step(3);
            const float gained = r.settings->getFloat("xp") - 1000.25f;
            if (c.pays) {
                // Near 1000 a float moves in steps of about 0.00006, so the difference needs a
                // small margin.
                EXPECT_GE(gained, 0.2f - 1e-4f) << c.result;
                EXPECT_LE(gained, 0.6f + 1e-4f) << c.result;
            } else {
                EXPECT_EQ(gained, 0) << c.result;
            }
            EXPECT_TRUE(r.captured.contains(c.line)) << c.result;
            EXPECT_EQ(r.captured.contains("a second result"), twice) << c.result;
        }
    }
}

TEST(VideoAdsPlayTest, RewardsAcrossManyVideosStayInRangeAndKeepTheFraction) {
    Rewarded r;
    float before = r.settings->getFloat("xp");
    // Both start outside the possible gains, so the first video replaces both.
    float least = 1, most = 0;
    for (int i = 0; i < 200; ++i) {
        r.button->ShowRewardedAd();
        r.step(2);
        const float now = r.settings->getFloat("xp");
        least = std::min(least, now - before);
        most = std::max(most, now - before);
        before = now;
    }
    // The margin is wider than in the single-video test: 200 payments of at least 0.2 carry the
    // total past 1024, where the steps between floats double.
    EXPECT_GE(least, 0.2f - 1e-3f);
    EXPECT_LE(most, 0.6f + 1e-3f);
    EXPECT_GT(most - least, 0.2f);  // the amounts are drawn, not fixed
    EXPECT_EQ(r.provider->shown.size(), 200u);
    EXPECT_NE(before, std::floor(before));
}

TEST(VideoAdsPlayTest, NothingReadyOrNoReceiverLeftChangesNothing) {
    Rewarded unready;
    unready.provider->ready["rewardedVideoZone"] = false;
    unready.button->ShowRewardedAd();
    unready.step(3);
    EXPECT_TRUE(unready.provider->shown.empty());
    EXPECT_EQ(unready.settings->getFloat("xp"), 1000.25f);

    Rewarded gone;
    // Three frames leave room to destroy the button while the advert is still up, so the result
    // finds no receiver.
    gone.provider->showFrames = 3;
    gone.button->ShowRewardedAd();
    gone.world->destroy(gone.button->object());
    gone.step(5);
    EXPECT_EQ(gone.settings->getFloat("xp"), 1000.25f);
    EXPECT_TRUE(gone.captured.contains("had nobody left to receive it"));
}

TEST(VideoAdsPlayTest, TheGameStandsStillIgnoresKeysAndIsQuietWhileAnAdvertIsUp) {
    Rewarded r;
    AudioService& audio =
        r.world->addService(std::make_unique<AudioService>(*r.world, AudioDeviceMode::Silent));
    audio.setMasterVolume(0.8f);
    r.provider->showFrames = 30;
    r.button->ShowRewardedAd();
    // The key goes down during the advert and is not released. It must be hidden until the advert
    // ends and then read as held.
    r.script->at(r.input->frame() + 2).keyDown("escape");
    const float before = r.world->time().time;
    r.step(10);
    EXPECT_TRUE(r.ads->showing());
    EXPECT_EQ(r.world->time().timeScale, 0);
    EXPECT_EQ(r.world->time().time, before);
    EXPECT_FALSE(r.input->getKey("escape"));
    EXPECT_LT(audio.masterVolume(), 0.8f * 0.5f) << "ducked";
    EXPECT_GT(audio.masterVolume(), 0) << "ducked, not cut";
    // Together with the ten steps above this makes 35 frames, past the advert's 30.
    r.step(25);
    EXPECT_EQ(audio.masterVolume(), 0.8f);
    EXPECT_FALSE(r.ads->showing());
    EXPECT_EQ(r.world->time().timeScale, 1);
    EXPECT_TRUE(r.input->getKey("escape"));
}

TEST(VideoAdsPlayTest, AnUnknownPlacementIsLoggedOnceAndNeverShown) {
    Rewarded r;
    // Each call is refused, but the error is logged only for the first.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(r.ads->show("bannerZone"));
    EXPECT_EQ(r.captured.count(LogLevel::Error, "\"bannerZone\" is not a placement"), 1u);
    EXPECT_TRUE(r.provider->shown.empty());
}

}  // namespace
}  // namespace pavouk
