// The template reader: the input is a template, placed as an instance in a scene and spawned twice
// more while the scene runs (the first spawn makes the prototype, the second copies it).
#include "core/refs.h"
#include "fuzz_target.h"
#include "scene/templates.h"
#include "stage.h"

using namespace pavouk;

PAVOUK_FUZZ_TARGET(template_file) {
    fuzz::Stage& stage = fuzz::Stage::fresh();
    stage.writeContent("templates/fuzz.json", input);
    // A refused template refuses the scene; the stage without it still shows what spawning does.
    fuzz::InputLog log;
    auto engine = fuzz::startStage(
        stage, log.log(), fuzz::stageScene(R"({"name": "Placed", "template": "templates/fuzz.json"})"));
    if (!engine) engine = fuzz::startStage(stage, log.log(), fuzz::stageScene(""));
    if (!engine) return 0;
    auto* templates = engine->world().service<TemplateLibrary>();
    const TemplateRef ref{"templates/fuzz.json"};
    for (int i = 0; i < 2; ++i) {
        templates->spawn(ref, Vec3(static_cast<float>(i), 1, 0), Quat(1, 0, 0, 0));
        fuzz::runFrames(*engine, 2);
    }
    fuzz::runFrames(*engine);
    return 0;
}
