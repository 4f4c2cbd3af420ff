// The build list reader: the input is content/build.json; the engine starts on it and loads its first
// scene.
#include "fuzz_target.h"
#include "stage.h"

using namespace pavouk;

PAVOUK_FUZZ_TARGET(build_list) {
    fuzz::Stage& stage = fuzz::Stage::fresh();
    stage.writeContent("build.json", input);
    fuzz::InputLog log;
    std::unique_ptr<Engine> engine = stage.engine(log.log());
    if (!engine || !engine->start()) return 0;
    fuzz::runFrames(*engine);
    return 0;
}
