// The bindings reader: the input is the player's stored bindings file, read by the input service at
// start-up and used for a few frames of keys, buttons and pad sticks; the table it ends up with is
// saved and read back, and must come back the same.
#include <cstdio>
#include <cstdlib>

#include "core/world.h"
#include "fuzz_target.h"
#include "input/bindings_file.h"
#include "input/input_service.h"
#include "input/scripted_input.h"
#include "stage.h"

using namespace pavouk;

PAVOUK_FUZZ_TARGET(bindings) {
    fuzz::Stage& stage = fuzz::Stage::fresh();
    stage.writeData("bindings.json", input);
    fuzz::InputLog log;
    InputService* service = nullptr;
    auto engine = fuzz::startStage(stage, log.log(), fuzz::stageScene(""), [&service](Engine& e) {
        service = e.world().service<InputService>();
        auto script = std::make_unique<ScriptedInput>();
        script->at(0).keyDown("w").keyDown("space").buttonDown("pad a").padAxis("pad leftx", 0.7f);
        script->at(1).axis("Mouse X", 3).wheel(1).keyUp("w").keyDown("mouse 0");
        script->at(2).keyUp("space").buttonUp("pad a").padAxis("pad leftx", -1).keyUp("mouse 0");
        service->addSource(std::move(script));
    });
    if (!engine) return 0;
    for (int frame = 0; frame < fuzz::kFrames; ++frame) {
        fuzz::runFrames(*engine, 1);
        for (const AxisBinding& axis : service->bindings().axes()) {
            (void)service->getAxis(axis.name);
            (void)service->getAxisRaw(axis.name);
        }
        for (const ButtonBinding& button : service->bindings().buttons()) {
            (void)service->getButton(button.name);
            (void)service->getButtonDown(button.name);
        }
    }
    const InputBindings used = service->bindings();
    if (!service->saveBindings()) return 0;
    if (loadBindings(bindingsFile(stage.data()), log.log()) != used) {
        std::fprintf(stderr, "bindings: the saved table reads back different\n");
        std::abort();
    }
    return 0;
}
