// The scene reader: the input is a scene of the build, loaded into the world and run for a few frames.
#include "fuzz_target.h"
#include "stage.h"

using namespace pavouk;

PAVOUK_FUZZ_TARGET(scene_file) {
    fuzz::InputLog log;
    if (auto engine = fuzz::startStage(fuzz::Stage::fresh(), log.log(), input)) fuzz::runFrames(*engine);
    return 0;
}
