// The weapon catalogue reader: the input is catalogue/weapons.json, read by the main menu's weapon shelf
// (which makes the shop's items from it) and by the menu's manager.
#include "fuzz_target.h"
#include "stage.h"

using namespace pavouk;

PAVOUK_FUZZ_TARGET(weapon_catalogue) {
    fuzz::Stage& stage = fuzz::Stage::fresh();
    stage.writeContent("catalogue/weapons.json", input);
    fuzz::InputLog log;
    if (auto engine = fuzz::start(stage, log.log(), "menu")) fuzz::runFrames(*engine);
    return 0;
}
