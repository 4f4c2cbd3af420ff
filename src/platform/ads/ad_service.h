#pragma once
// The advert service of a world: the game's one way to adverts, over whichever provider the build uses.
//
//   auto* ads = world.service<AdService>();
//   if (ads && ads->isReady("rewardedVideoZone"))
//       ads->show("rewardedVideoZone", *this, &VideoAdsPlay::HandleShowResult);
//
// A result reaches its component by handle: a component destroyed while its advert ran gets nothing
// (logged once per show). A provider's result outside Failed/Skipped/Finished, or a second result for
// the same show, is logged and dropped, so nothing is paid twice.
//
// While an advert covers the game the service holds the game still: the time scale is 0, the sound
// is ducked and the game's input is suspended (only the advert's own buttons take the pointer). When
// the advert ends the time scale is put back (to the last value the game asked for meanwhile), and so
// are the volume and input.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ads.h"
#include "ads/ads_config.h"
#include "core/refs.h"
#include "core/service.h"

namespace pavouk {

class World;

class AdService : public Service {
public:
    AdService(World& world, std::unique_ptr<AdProvider> provider, AdsConfig config);
    ~AdService() override;
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    /// The build's advert settings (game id, app key, placements, store links).
    [[nodiscard]] const AdsConfig& config() const { return config_; }
    [[nodiscard]] AdProvider& provider() { return *provider_; }

    [[nodiscard]] bool isSupported() const { return provider_->isSupported(); }
    void setMetadata(const AdMetadata& metadata) { provider_->setMetadata(metadata); }
    /// Initialises the provider once; later calls are ignored.
    void initialize(const std::string& gameId, bool testMode);
    [[nodiscard]] bool initialized() const { return initialized_; }

    /// Whether `placement` can be shown now: initialised, a placement of the build, nothing showing and
    /// the provider ready. An unknown placement is logged once.
    [[nodiscard]] bool isReady(std::string_view placement) const;
    /// Shows a placement without a result. False (and logged for an unknown placement) when it cannot.
    bool show(std::string_view placement);
    /// Shows a placement; its result is delivered to `target`'s `onResult` if `target` still lives.
    template <class T>
    bool show(std::string_view placement, T& target, void (T::*onResult)(AdResult));

    /// An advert covers the game now.
    [[nodiscard]] bool showing() const { return held_; }

    /// Ticks the provider on real time and holds or releases the game.
    void beginFrame(World& world) override;

private:
    bool start(std::string_view placement, std::function<bool(AdResult)> deliver);
    void finished(std::uint64_t show, const std::string& placement, int raw);
    void hold(bool on);
    bool knownPlacement(std::string_view placement) const;

    World& world_;
    std::unique_ptr<AdProvider> provider_;
    AdsConfig config_;
    bool initialized_ = false;
    bool held_ = false;
    float heldTimeScale_ = 1;
    float heldVolume_ = 1;
    std::uint64_t nextShow_ = 1;
    std::set<std::uint64_t> pending_;  // shows whose result has not arrived
    std::vector<std::pair<std::uint64_t, std::function<bool(AdResult)>>> receivers_;
    mutable std::set<std::string, std::less<>> reportedUnknown_;
    // Lets a provider's late callback see that the service is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

template <class T>
bool AdService::show(std::string_view placement, T& target, void (T::*onResult)(AdResult)) {
    Ref<T> ref(&target);
    return start(placement, [ref, onResult](AdResult r) {
        T* t = ref.get();
        if (t) (t->*onResult)(r);
        return t != nullptr;
    });
}

}  // namespace pavouk
