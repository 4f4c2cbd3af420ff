// The links reader: the input is links.json, read by the menu's manager when it wakes, whose link
// buttons are then pressed (the stage's opener does nothing).
#include "core/world.h"
#include "fuzz_target.h"
#include "menu/game_manager.h"
#include "stage.h"

using namespace pavouk;

PAVOUK_FUZZ_TARGET(links) {
    fuzz::Stage& stage = fuzz::Stage::fresh();
    stage.writeContent("links.json", input);
    fuzz::InputLog log;
    auto engine = fuzz::startStage(stage, log.log(), fuzz::stageScene(fuzz::kMenuManager));
    if (!engine) return 0;
    fuzz::runFrames(*engine, 1);
    if (auto* menu = engine->world().findObjectOfType<GameManager>()) {
        menu->facebook();
        menu->youtube();
        menu->google();
        menu->moregames();
    }
    fuzz::runFrames(*engine);
    return 0;
}
