#pragma once
// The advert settings of a build, kept in one content file (content/ads.json) so that registering the
// game with another advert account or store changes no code:
//
//   {"gameId": "1234567", "appKey": "0a1b2c3d", "testMode": false,
//    "placements": {"video": {"rewarded": false}, "rewardedVideoZone": {"rewarded": true}},
//    "house": {"closeAfter": 5, "length": 15,
//              "adverts": [{"headline": "...", "body": "...", "picture": "textures/ads/x.png"}]},
//    "storeLinks": {"android": "market://details?id={id}",
//                   "androidWeb": "https://.../details?id={id}", "tizen": "https://.../{id}"}}
//
// Problems are logged as "ADS: <file>: <key>: <what>" and the key keeps its default; a missing file
// leaves adverts switched off (no placements).

#include <string>
#include <string_view>
#include <vector>

namespace pavouk {

class Log;
class Content;

inline constexpr std::string_view kAdsConfigFile = "ads.json";

/// One house advert: the game's own content promoted between levels.
struct HouseAdvert {
    std::string headline;
    std::string body;
    std::string picture;  ///< content path of a picture; empty: text only
};

struct AdPlacement {
    std::string name;
    bool rewarded = false;
};

struct AdsConfig {
    std::string gameId;  ///< seven decimal digits
    std::string appKey;  ///< eight lowercase hexadecimal characters
    bool testMode = false;
    std::vector<AdPlacement> placements;
    float closeAfter = 5;  ///< seconds before an interstitial's close button works
    float length = 15;     ///< seconds of a whole advert; a rewarded one pays only when watched this long
    std::vector<HouseAdvert> houseAdverts;
    /// Store product pages; "{id}" stands for the product identifier.
    std::string androidStoreLink;
    std::string androidWebLink;  ///< the same page on the web, for devices without the store app
    std::string tizenStoreLink;

    [[nodiscard]] const AdPlacement* placement(std::string_view name) const;

    /// Parses the file's text; problems are logged and leave defaults.
    static AdsConfig parse(std::string_view text, std::string_view file, Log& log);
    /// Reads the file from the content; logged and empty (no placements) when it cannot.
    static AdsConfig load(const Content& content, Log& log, std::string_view file = kAdsConfigFile);
};

/// `form` with every "{id}" replaced by `productId`.
[[nodiscard]] std::string storeLink(std::string_view form, std::string_view productId);

}  // namespace pavouk
