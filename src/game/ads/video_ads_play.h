#pragma once
// Two menu buttons: a plain interstitial ("reklamka") and "Watch a video for XP" ("ShowRewardedAd"),
// which pays a little experience when the rewarded video was watched to its end. Shown whatever the ad
// manager's 30-second pause; the player asked for them.

#include "ads/ads.h"
#include "core/world.h"

namespace pavouk {

class VideoAdsPlay : public Component {
public:
    static constexpr std::string_view kTypeName = "VideoAdsPlay";
    static void describe(TypeBuilder<VideoAdsPlay>& t) {
        t.operation("reklamka", &VideoAdsPlay::reklamka)
            .operation("ShowRewardedAd", &VideoAdsPlay::ShowRewardedAd);
    }

    void reklamka();
    void ShowRewardedAd();
    /// The rewarded video's outcome: Finished adds 0.2 to 0.6 to the stored "xp".
    void HandleShowResult(AdResult result);
};

}  // namespace pavouk
