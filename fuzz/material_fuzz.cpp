// The material reader: the input is a material, drawn on a mesh in view of the camera.
#include "fuzz_target.h"
#include "stage.h"

using namespace pavouk;

PAVOUK_FUZZ_TARGET(material) {
    fuzz::Stage& stage = fuzz::Stage::fresh();
    stage.writeContent("materials/fuzz.json", input);
    fuzz::InputLog log;
    auto engine = fuzz::startStage(stage, log.log(), fuzz::stageScene(R"(
        {"name": "Crate", "position": [0, 1, 0], "components": [
            {"type": "MeshRenderer", "mesh": "meshes/props/crate_ammo.json", "material": "materials/fuzz.json"}]})"));
    if (engine) fuzz::runFrames(*engine);
    return 0;
}
