#pragma once
// The video-advert interface the game talks to, and the shape every provider behind it has:
// supported?, set metadata, initialise (game id, test mode), ready(placement), show(placement) with an
// optional result. The game reaches it through AdService (ad_service.h); providers are the house
// adverts drawn by the game itself (house_ads.h) and a scripted one for tests (scripted_ads.h).

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace pavouk {

class World;

/// How a shown advert ended; the numbers are the ones providers report.
enum class AdResult { Failed = 0, Skipped = 1, Finished = 2 };

/// "Failed", "Skipped", "Finished".
[[nodiscard]] std::string_view adResultName(AdResult result);

/// One metadata record passed to the provider before initialisation (consent settings).
struct AdMetadata {
    std::string category;                       ///< e.g. "privacy"
    std::map<std::string, std::string> values;  ///< key -> value, e.g. "mode" -> "mixed"
    friend bool operator==(const AdMetadata&, const AdMetadata&) = default;
};

/// A provider of adverts. Called on the game thread only.
class AdProvider {
public:
    virtual ~AdProvider() = default;
    /// Whether adverts can be shown on this platform at all.
    [[nodiscard]] virtual bool isSupported() const = 0;
    virtual void setMetadata(const AdMetadata& metadata) = 0;
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    [[nodiscard]] virtual bool isReady(std::string_view placement) const = 0;
    /// Starts the placement. `done` is called once, later, with the raw result number the provider
    /// reports (normally an AdResult; the service checks it). False when nothing could start.
    virtual bool show(std::string_view placement, bool rewarded, std::function<void(int)> done) = 0;
    /// Whether an advert covers the game now (the game then stands still).
    [[nodiscard]] virtual bool showing() const = 0;
    /// Once per frame, on real (unscaled) time: countdowns, close buttons, results.
    virtual void tick(World& /*world*/, float /*realSeconds*/) {}
};

}  // namespace pavouk
