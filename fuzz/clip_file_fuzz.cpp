// The clip reader: the input is a clip file, loaded by an animation player on a small model, every
// clip of it played in turn (their events call into the model's components).
#include "anim/animation.h"
#include "fuzz_target.h"
#include "stage.h"

using namespace pavouk;

PAVOUK_FUZZ_TARGET(clip_file) {
    fuzz::Stage& stage = fuzz::Stage::fresh();
    stage.writeContent("anims/fuzz.json", input);
    fuzz::InputLog log;
    auto engine = fuzz::startStage(stage, log.log(), fuzz::stageScene(R"(
        {"name": "Model", "components": [{"type": "Animation", "clips": ["anims/fuzz.json"]}],
         "children": [{"name": "Model"}, {"name": "Body", "children": [{"name": "Head"}]},
                      {"name": "LegL1", "children": [{"name": "Upper", "children": [{"name": "Lower"}]}]}]})"));
    if (!engine) return 0;
    auto* player = engine->world().findObjectOfType<Animation>();
    if (!player) return 0;
    std::vector<std::string> names;
    for (const auto& state : player->states())  // a few: a run is a second at most
        if (names.size() < 16) names.push_back(state->name());
    for (const std::string& name : names) {
        player->crossFade(name, 0.05f);
        fuzz::runFrames(*engine, 2);
    }
    fuzz::runFrames(*engine);
    return 0;
}
