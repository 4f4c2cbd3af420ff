#pragma once
// The advert configuration the advert tests run with: a game id, an app key, one interstitial and one
// rewarded placement, and store links of every form.

#include "ads/ads_config.h"

namespace pavouk::ads_test {

inline AdsConfig testConfig() {
    AdsConfig c;
    c.gameId = "1234567";
    c.appKey = "0a1b2c3d";
    c.placements = {{"video", false}, {"rewardedVideoZone", true}};
    c.androidStoreLink = "market://details?id={id}";
    c.androidWebLink = "https://store.example.org/details?id={id}";
    c.tizenStoreLink = "https://tizen.example.org/apps/{id}";
    return c;
}

}  // namespace pavouk::ads_test
