/*
 * Keeps one interstitial manager per world in a world service and drives it by delayed calls.
 * awake claims the slot, or marks a latecomer as a duplicate and destroys it. onSceneLoaded
 * schedules reklam, which sets the reklama flag after a successful show and schedules ReklamaON to
 * clear it again. The duplicate_ checks keep a latecomer from requesting adverts while it still
 * exists.
 */
#include "ads/reklamy.h"

#include "ads/ad_service.h"
#include "shared/ad_keys.h"
#include "store/settings.h"

namespace pavouk {
namespace {

/// Where a world keeps its ad manager: a handle, so a destroyed manager reads as none.
struct ReklamySlot {
    Ref<Reklamy> live;
};

constexpr std::string_view kVideo = "video";
constexpr float kPause = 30;

}  // namespace

Reklamy* Reklamy::instance(const World& world) {
    const ReklamySlot* slot = world.service<ReklamySlot>();
    return slot ? slot->live.get() : nullptr;
}

void Reklamy::setInstance(World& world, Reklamy* manager) {
    ReklamySlot* slot = world.service<ReklamySlot>();
    if (!slot) slot = &world.addService(std::make_unique<ReklamySlot>());
    slot->live = manager;
}

void Reklamy::awake() {
    World& w = world();
    if (Reklamy* first = instance(w); first && first != this) {
        // The manager from the first load stays the only one, with its pause.
        duplicate_ = true;
        w.destroy(object().root());
        return;
    }
    setInstance(w, this);
    w.keepAcrossLoads(object().root());

    AdService* ads = w.service<AdService>();
    if (!ads) {
        w.log().warning("ADS: no advert service in this build; the ad manager shows nothing");
        return;
    }
    gameId = ads->config().gameId;
    appKey = ads->config().appKey;
    ads->setMetadata({"privacy", {{"mode", "mixed"}}});
    ads->setMetadata({"user", {{"nonbehavioral", "true"}}});
    if (ads->isSupported()) ads->initialize(gameId, false);
}

void Reklamy::onSceneLoaded() {
    if (duplicate_) return;
    if (world().sceneName() != "menu") invoke("reklam", 1);
}

void Reklamy::onApplicationPause(bool paused) {
    world().log().info("Reklamy: application pause ", paused ? "true" : "false");
}

void Reklamy::reklam() {
    if (duplicate_ || reklama) return;
    // A missing Settings service or an unset option counts as on, since the default is 1.
    if (const Settings* settings = world().service<Settings>();
        settings && settings->getInt(kAdvertsBetweenLevels, 1) == 0)
        return;  // the player turned interstitials off
    AdService* ads = world().service<AdService>();
    if (!ads || !ads->isReady(kVideo)) return;
    world().log().info("Reklamy: showing an interstitial");
    // The pause begins after a successful show, so a refused request leaves reklama false and the
    // next one may try at once.
    if (!ads->show(kVideo)) return;
    reklama = true;
    invoke("ReklamaON", kPause);
}

void Reklamy::ReklamaON() {
    world().log().info("ReklamaON");
    reklama = false;
}

}  // namespace pavouk
