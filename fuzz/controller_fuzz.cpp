// The animator controller reader: the input is a controller, run by an animator on a small model, with
// each of its parameters set and each state played.
#include <algorithm>

#include "anim/animator.h"
#include "anim/controller.h"
#include "fuzz_target.h"
#include "stage.h"

using namespace pavouk;

// Nothing is checked about the outcome: a controller that is refused, or an engine that does not
// start, ends the run with the same 0 as one that plays through.
PAVOUK_FUZZ_TARGET(controller) {
    fuzz::Stage& stage = fuzz::Stage::fresh();
    // Must be written before the stage starts, since the Animator in the scene below names this
    // path.
    stage.writeContent("anims/fuzz.controller.json", input);
    fuzz::InputLog log;
    auto engine = fuzz::startStage(stage, log.log(), fuzz::stageScene(R"(
        {"name": "Model", "components": [{"type": "Animator", "controller": "anims/fuzz.controller.json"}],
         "children": [{"name": "Model"}, {"name": "Body", "children": [{"name": "Head"}]},
                      {"name": "LegL1", "children": [{"name": "Upper", "children": [{"name": "Lower"}]}]}]})"));
    if (!engine) return 0;
    auto* animator = engine->world().findObjectOfType<Animator>();
    if (!animator) return 0;
    fuzz::runFrames(*engine, 2);
    const AnimatorController* controller = animator->controllerData();
    if (!controller) return 0;
    // A few of each: a run is a second at most, whatever the file holds.
    constexpr std::size_t kMost = 16;
    // The smaller of the two counts keeps the end iterator inside the list: 3 parameters copy 3,
    // 40 copy the first 16.
    std::vector<AnimatorParameter> parameters(
        controller->parameters.begin(),
        controller->parameters.begin() +
            static_cast<std::ptrdiff_t>(std::min(kMost, controller->parameters.size())));
    std::vector<std::string> states;
    // The cap is shared by all layers: two layers of 10 states give 10 names, then 6. The layer
    // prefix keeps equal state names in different layers apart.
    for (const auto& layer : controller->layers)
        for (const auto& state : layer.states)
            if (states.size() < kMost) states.push_back(layer.name + "." + state.name);
    // Nothing here puts a value back, so each frame runs after the earlier parameters were set
    // too.
    for (const AnimatorParameter& p : parameters) {
        switch (p.type) {
            case ParameterType::Float:
                animator->setFloat(p.name, 1);
                break;
            case ParameterType::Int:
                animator->setInteger(p.name, 1);
                break;
            case ParameterType::Bool:
                animator->setBool(p.name, true);
                break;
            case ParameterType::Trigger:
                animator->setTrigger(p.name);
                break;
        }
        fuzz::runFrames(*engine, 1);
    }
    // Each fade gets one frame before the next is requested.
    for (const std::string& state : states) {
        animator->crossFade(state, 0.1f);
        fuzz::runFrames(*engine, 1);
    }
    fuzz::runFrames(*engine);
    return 0;
}
