// The settings store opener: the input is the stored settings database, found in the data directory
// when the game starts; the menu's manager reads the player's progress from it, and a few values are
// written back before the game closes it.
#include "fuzz_target.h"
#include "stage.h"
#include "store/paths.h"
#include "store/settings.h"

using namespace pavouk;

PAVOUK_FUZZ_TARGET(settings_store) {
    fuzz::Stage& stage = fuzz::Stage::fresh();
    stage.writeData(settingsFile(stage.data()).filename().string(), input);
    fuzz::InputLog log;
    auto engine = fuzz::startStage(stage, log.log(), fuzz::stageScene(fuzz::kMenuManager));
    if (!engine) return 0;
    fuzz::runFrames(*engine, 2);
    Settings& settings = engine->settings();
    for (const SettingEntry& entry : settings.entries()) (void)settings.hasKey(entry.key);
    settings.setInt("fuzz", 1);
    settings.setFloat("fuzz float", 0.5f);
    settings.deleteKey("fuzz");
    fuzz::runFrames(*engine, 2);
    return 0;
}
