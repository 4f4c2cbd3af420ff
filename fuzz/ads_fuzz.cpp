// The advert settings reader: the input is ads.json; the advert service starts on it and shows each
// placement it names (the game's own house adverts, with their pictures).
#include <string>
#include <vector>

#include "ads/ad_service.h"
#include "core/world.h"
#include "fuzz_target.h"
#include "stage.h"

using namespace pavouk;

PAVOUK_FUZZ_TARGET(ads) {
    fuzz::Stage& stage = fuzz::Stage::fresh();
    stage.writeContent("ads.json", input);
    fuzz::InputLog log;
    auto engine = fuzz::startStage(stage, log.log(), fuzz::stageScene(""));
    if (!engine) return 0;
    auto* ads = engine->world().service<AdService>();
    ads->initialize(ads->config().gameId, ads->config().testMode);
    std::vector<std::string> placements;
    for (const AdPlacement& p : ads->config().placements)
        if (placements.size() < 4) placements.push_back(p.name);  // a few: a run is a second at most
    for (const std::string& placement : placements) {
        fuzz::runFrames(*engine, 2);
        ads->show(placement);
    }
    fuzz::runFrames(*engine);
    return 0;
}
