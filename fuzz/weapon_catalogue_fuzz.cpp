// The weapon catalogue reader: the input is catalogue/weapons.json, read by the shop's weapon shelf
// (which makes the shop's items from it) and by the menu's manager. The shelf is given no player rig:
// loading one renders every weapon's sounds, most of a second per input, and the rig is not the input.
#include "fuzz_target.h"
#include "stage.h"

using namespace pavouk;

PAVOUK_FUZZ_TARGET(weapon_catalogue) {
    fuzz::Stage& stage = fuzz::Stage::fresh();
    stage.writeContent("catalogue/weapons.json", input);
    fuzz::InputLog log;
    const auto scene = fuzz::stageScene(std::string(fuzz::kMenuManager) + R"(,
        {"name": "Shelf", "components": [{"type": "WeaponShelf", "menu": "Menu", "itemLength": 1.0,
          "lockMaterial": "materials/weapon_locked.json", "lockMesh": "meshes/menu/shop_lock.json",
          "lockBadgeMaterial": "materials/shop_lock.json"}]})");
    if (auto engine = fuzz::startStage(stage, log.log(), scene)) fuzz::runFrames(*engine);
    return 0;
}
