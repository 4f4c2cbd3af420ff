// The input script reader: the input is an `--input-script` file, played into the main menu.
#include "fuzz_target.h"
#include "stage.h"

using namespace pavouk;

PAVOUK_FUZZ_TARGET(input_script) {
    fuzz::Stage& stage = fuzz::Stage::fresh();
    stage.writeData("script.json", input);
    fuzz::InputLog log;
    std::unique_ptr<Engine> engine = stage.engine(log.log(), stage.data() / "script.json");
    if (!engine || !engine->start(std::string("menu"))) return 0;
    fuzz::runFrames(*engine, 12);
    return 0;
}
