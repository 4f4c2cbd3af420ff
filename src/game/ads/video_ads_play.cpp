/*
 * Turns button presses into advert requests, which go no further than their log line when the
 * service is absent or the placement is not ready. The rewarded request hands over
 * HandleShowResult as its callback, and experience is stored there alone, on Finished.
 */
#include "ads/video_ads_play.h"

#include "ads/ad_service.h"
#include "shared/stored_keys.h"
#include "store/settings.h"

namespace pavouk {

void VideoAdsPlay::reklamka() {
    world().log().info("VideoAdsPlay: interstitial requested");
    AdService* ads = world().service<AdService>();
    if (ads && ads->isReady("video")) ads->show("video");
}

void VideoAdsPlay::ShowRewardedAd() {
    world().log().info("VideoAdsPlay: rewarded video requested");
    AdService* ads = world().service<AdService>();
    if (ads && ads->isReady("rewardedVideoZone"))
        ads->show("rewardedVideoZone", *this, &VideoAdsPlay::HandleShowResult);
}

void VideoAdsPlay::HandleShowResult(AdResult result) {
    switch (result) {
        case AdResult::Failed:
            world().log().error("The ad failed to be shown.");
            return;
        case AdResult::Skipped:
            world().log().info("The ad was skipped before reaching the end.");
            return;
        case AdResult::Finished: {
            world().log().info("The ad was successfully shown.");
            Settings* settings = world().service<Settings>();
            if (!settings) return;
            // A stored 1.5 ends up between 1.7 and 2.1. Without a Settings service the method has
            // already returned and nothing is paid.
            settings->setFloat(kXp, settings->getFloat(kXp) + world().random().range(0.2f, 0.6f));
            return;
        }
    }
}

}  // namespace pavouk
