/*
 * Records each call that changes the provider and plays back a result set beforehand, with tick
 * counting down the frames until it is reported.
 */
#include "ads/scripted_ads.h"

#include "core/text.h"

namespace pavouk {

void ScriptedAdProvider::setMetadata(const AdMetadata& m) {
    metadata.push_back(m);
    calls.push_back("metadata " + m.category);
}

void ScriptedAdProvider::initialize(const std::string& id, bool test) {
    gameId = id;
    testMode = test;
    initialized = true;
    calls.push_back(cat("initialize ", id, " test=", test ? 1 : 0));
}

bool ScriptedAdProvider::isReady(std::string_view placement) const {
    auto it = ready.find(placement);
    return initialized && supported && it != ready.end() && it->second;
}

bool ScriptedAdProvider::show(std::string_view placement, bool rewarded, std::function<void(int)> done) {
    calls.push_back(cat("show ", placement));
    shown.push_back({std::string(placement), rewarded});
    done_ = std::move(done);
    framesLeft_ = showFrames;
    return true;
}

void ScriptedAdProvider::tick(World&, float) {
    // A showFrames of 3 reports on the third tick; 1 or less reports on the first.
    if (!done_ || --framesLeft_ > 0) return;
    std::function<void(int)> done = std::move(done_);
    // Cleared before reporting, so the callback sees no advert up and may start another.
    done_ = nullptr;
    done(result);
    if (reportTwice) done(result);
}

}  // namespace pavouk
