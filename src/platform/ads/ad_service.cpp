/*
 * Shows adverts through a provider and freezes the game while one is up. A showing gets an id,
 * goes to the provider and comes back through a callback that releases the game and hands the
 * result to the receiver. The frame step compares the provider's state with the held state, so it
 * also catches adverts that appear or vanish outside these calls. Showings don't overlap: a new
 * one is refused while another is pending or the game is held.
 */
#include "ads/ad_service.h"

#include <algorithm>

#include "core/world.h"
#include "input/input_service.h"
#ifdef PAVOUK_ADS_DUCK_AUDIO
#include "audio/audio_service.h"
#endif

namespace pavouk {
namespace {

// The game's sound while an advert is up, as a share of its volume.
constexpr float kDuckedVolume = 0.15f;

}  // namespace

std::string_view adResultName(AdResult result) {
    switch (result) {
        case AdResult::Failed:
            return "Failed";
        case AdResult::Skipped:
            return "Skipped";
        case AdResult::Finished:
            return "Finished";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

AdService::AdService(World& world, std::unique_ptr<AdProvider> provider, AdsConfig config)
    : world_(world), provider_(std::move(provider)), config_(std::move(config)) {}

AdService::~AdService() {
    // The world's other services may already be gone: nothing is restored here.
    *alive_ = false;
}

void AdService::initialize(const std::string& gameId, bool testMode) {
    if (initialized_) return;
    // Set before the provider is called; later calls are ignored, even with another id or mode.
    initialized_ = true;
    provider_->initialize(gameId, testMode);
}

bool AdService::knownPlacement(std::string_view placement) const {
    if (config_.placement(placement)) return true;
    // The insertion succeeds only the first time, so each unknown name is logged once however
    // often it is asked for.
    if (reportedUnknown_.insert(std::string(placement)).second)
        world_.log().error("ADS: \"", placement, "\" is not a placement of this build (see ", kAdsConfigFile,
                           "); it is never shown");
    return false;
}

bool AdService::isReady(std::string_view placement) const {
    if (!knownPlacement(placement)) return false;
    return initialized_ && !held_ && pending_.empty() && provider_->isReady(placement);
}

bool AdService::show(std::string_view placement) {
    return start(placement, {});
}

// True means that a showing was accepted, not that it was watched; the outcome comes through the
// callback.
bool AdService::start(std::string_view placement, std::function<bool(AdResult)> deliver) {
    if (!knownPlacement(placement)) return false;
    if (!initialized_ || held_ || !pending_.empty()) return false;
    const std::uint64_t id = nextShow_++;
    const AdPlacement& p = *config_.placement(placement);
    // Registered before the provider is called, because a callback from within that call would
    // otherwise be taken for a second result.
    pending_.insert(id);
    if (deliver) receivers_.emplace_back(id, std::move(deliver));
    std::weak_ptr<bool> alive = alive_;
    // The name is copied, as the text behind the view may be gone when the callback runs.
    const bool started =
        provider_->show(placement, p.rewarded, [this, alive, id, name = std::string(placement)](int raw) {
            if (alive.lock()) finished(id, name, raw);
        });
    if (!started) {
        // An id left behind would make each later request fail.
        pending_.erase(id);
        std::erase_if(receivers_, [id](const auto& r) { return r.first == id; });
        world_.log().warning("ADS: \"", placement, "\" could not be shown");
        return false;
    }
    // Freezes at once if the advert is already up; one that appears later is caught by the frame
    // step.
    if (provider_->showing()) hold(true);
    return true;
}

void AdService::finished(std::uint64_t show, const std::string& placement, int raw) {
    if (!pending_.erase(show)) {
        world_.log().error("ADS: a second result (", raw, ") for one showing of \"", placement,
                           "\"; ignored");
        return;
    }
    auto it =
        std::find_if(receivers_.begin(), receivers_.end(), [show](const auto& r) { return r.first == show; });
    std::function<bool(AdResult)> deliver;
    if (it != receivers_.end()) {
        // Moved out and removed before the call, so the receiver may start another showing that
        // changes this list.
        deliver = std::move(it->second);
        receivers_.erase(it);
    }
    if (raw < 0 || raw > 2) {
        world_.log().error("ADS: \"", placement, "\" ended with the unknown result ", raw,
                           "; treated as nothing shown");
        return;
    }
    const AdResult result = static_cast<AdResult>(raw);
    // Released before delivery, so the receiver finds time and input restored and a new showing is
    // not refused as held.
    if (!provider_->showing() && held_) hold(false);
    if (deliver && !deliver(result))
        world_.log().info("ADS: the result ", adResultName(result), " of \"", placement,
                          "\" had nobody left to receive it");
}

void AdService::beginFrame(World& world) {
    // Uses unscaled time, since the game's own time stands still during an advert.
    provider_->tick(world, world.time().unscaledDeltaTime);
    const bool up = provider_->showing();
    // Acts on changes only: holding twice would save the frozen scale of 0 and restore that
    // afterwards.
    if (up != held_) hold(up);
    if (held_ && world.time().timeScale != 0) {
        // The game asked for another time scale while covered: it applies once the advert is gone.
        heldTimeScale_ = world.time().timeScale;
        world.time().timeScale = 0;
    }
}

void AdService::hold(bool on) {
    held_ = on;
    Time& time = world_.time();
    if (on) {
        // A game running at 0.5 is saved as 0.5, set to 0 and put back to 0.5 on release.
        heldTimeScale_ = time.timeScale;
        time.timeScale = 0;
    } else {
        time.timeScale = heldTimeScale_;
    }
    if (InputService* input = world_.service<InputService>()) input->setSuspended(on);
#ifdef PAVOUK_ADS_DUCK_AUDIO
    if (AudioService* audio = world_.service<AudioService>()) {
        if (on) {
            // With ducking built in, a volume of 0.8 drops to 0.12 and returns to 0.8.
            heldVolume_ = audio->masterVolume();
            audio->setMasterVolume(heldVolume_ * kDuckedVolume);
        } else {
            audio->setMasterVolume(heldVolume_);
        }
    }
#endif
}

}  // namespace pavouk
