#pragma once
// A small world for the advert components: stored settings in a temporary folder, scripted input, the
// advert service over a scripted provider (or the house adverts), and application services whose
// opener is a harmless stand-in. Time is stepped at 60 frames per second.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/ad_service.h"
#include "ads/ads_config.h"
#include "ads/scripted_ads.h"
#include "ads_test_config.h"
#include "app/app_services.h"
#include "core/world.h"
#include "input/input_service.h"
#include "input/scripted_input.h"
#include "scratch_dir.h"
#include "store/settings.h"

namespace pavouk::ads_test {

struct AdsWorld {
    testing::TempDir dir{"pavouk-ads"};
    Log log;
    LogCapture captured{log};
    std::unique_ptr<World> world = std::make_unique<World>(log, 7);
    Settings* settings = nullptr;
    InputService* input = nullptr;
    ScriptedInput* script = nullptr;
    AdService* ads = nullptr;
    ScriptedAdProvider* provider = nullptr;  // null with the house adverts
    AppServices* app = nullptr;

    /// `provider`: the advert provider; null: a scripted one, readable through `provider`.
    explicit AdsWorld(std::unique_ptr<AdProvider> other = nullptr, AdsConfig config = testConfig()) {
        World& w = *world;
        settings = &w.addService(Settings::open(dir.path() / "settings.db", log));
        app = &w.addService(std::make_unique<AppServices>(log, dir.path(), "true"));
        input = &w.addService(std::make_unique<InputService>(log));
        script = static_cast<ScriptedInput*>(&input->addSource(std::make_unique<ScriptedInput>()));
        if (!other) {
            auto scripted = std::make_unique<ScriptedAdProvider>();
            provider = scripted.get();
            other = std::move(scripted);
        }
        ads = &w.addService(std::make_unique<AdService>(w, std::move(other), std::move(config)));
    }
    ~AdsWorld() { world.reset(); }
    AdsWorld(const AdsWorld&) = delete;
    AdsWorld& operator=(const AdsWorld&) = delete;

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->step(1.0f / 60);
    }
    /// Steps until `seconds` of game time have passed (at least one frame).
    void run(float seconds) { step(std::max(1, static_cast<int>(seconds * 60 + 0.5f))); }
};

}  // namespace pavouk::ads_test
