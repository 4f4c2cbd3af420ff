// The input script reader: the input is an `--input-script` file, played into a stage holding the
// menu's manager.
#include "fuzz_target.h"
#include "stage.h"

using namespace pavouk;

PAVOUK_FUZZ_TARGET(input_script) {
    fuzz::Stage& stage = fuzz::Stage::fresh();
    stage.writeData("script.json", input);
    stage.writeContent(fuzz::kStageSceneFile, fuzz::stageScene(fuzz::kMenuManager));
    fuzz::InputLog log;
    std::unique_ptr<Engine> engine = stage.engine(log.log(), stage.data() / "script.json");
    if (!engine || !engine->start(std::string(fuzz::kStageScene))) return 0;
    fuzz::runFrames(*engine, 12);
    return 0;
}
