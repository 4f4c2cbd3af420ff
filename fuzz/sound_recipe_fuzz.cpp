// The sound recipe reader: the input is a sound recipe, rendered and played by a source in the scene
// (headless runs mix it through the loopback device).
#include "fuzz_target.h"
#include "stage.h"

using namespace pavouk;

PAVOUK_FUZZ_TARGET(sound_recipe) {
    fuzz::Stage& stage = fuzz::Stage::fresh();
    stage.writeContent("sounds/fuzz.json", input);
    fuzz::InputLog log;
    auto engine = fuzz::startStage(stage, log.log(), fuzz::stageScene(R"(
        {"name": "Speaker", "position": [1, 1, 0], "components": [
            {"type": "AudioSource", "clip": "sounds/fuzz.json", "playOnAwake": true, "spatialBlend": 1}]})"));
    if (engine) fuzz::runFrames(*engine);
    return 0;
}
