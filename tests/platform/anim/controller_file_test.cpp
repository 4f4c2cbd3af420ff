// Reading animator controller files.
#include <gtest/gtest.h>

#include "anim/controller.h"
#include "core/log.h"

namespace pavouk::testing {
namespace {

// Parses controller files given as JSON text and checks both the resulting definition and the log
// lines. The clip source built here stands in for the content folder: it returns one looping clip
// for a single path and an empty set for other paths. The returned function shares ownership of
// that set, so the clip outlives the call. A sound file must parse silently, a missing clip costs
// only that state's clip, and a malformed file must give no controller and one error naming the
// place.
ClipSource oneClip() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "walk";
    clip->length = 0.8f;
    clip->wrapMode = WrapMode::Loop;
    auto set = std::make_shared<const ClipSet>(ClipSet{clip});
    return [set](std::string_view path) {
        return path == "anims/spider.json" ? set : std::make_shared<const ClipSet>();
    };
}

TEST(ControllerFile, ReadsLayersStatesAndTransitions) {
    Log log;
    // The capture has to exist before parsing, because the checks below read the lines it
    // gathered.
    LogCapture captured(log);
    const auto c = parseController(R"({ "clips": ["anims/spider.json"],
      "parameters": [ { "name": "speed", "type": "float", "default": 0.5 }, { "name": "jump", "type": "trigger" } ],
      "layers": [ { "name": "Base Layer", "defaultState": "Walk",
        "anyState": [ { "to": "Idle", "conditions": [ { "parameter": "jump", "mode": "trigger" } ], "canTransitionToSelf": true } ],
        "states": [
          { "name": "Idle", "transitions": [ { "to": "Walk", "exitTime": 0.9, "duration": 0.5, "fixedDuration": false, "offset": 0.25 } ] },
          { "name": "Walk", "clip": "walk", "speedParameter": "speed" } ] } ] })",
                                   "anims/spider.controller.json", log, oneClip());
    ASSERT_TRUE(c.has_value());
    EXPECT_TRUE(captured.lines().empty());
    EXPECT_EQ(c->source, "anims/spider.controller.json");
    ASSERT_EQ(c->parameters.size(), 2u);
    EXPECT_FLOAT_EQ(c->parameters[0].defaultValue, 0.5f);
    const AnimatorLayerDef& layer = c->layers[0];
    // States are referred to by index in file order, so naming \"Walk\" as the default gives 1
    // although Idle comes first.
    EXPECT_EQ(layer.defaultState, 1);
    const AnimatorStateDef& walk = layer.states[1];
    ASSERT_TRUE(walk.clip);
    EXPECT_EQ(walk.clip->name, "walk");
    // The file says nothing about looping for this state; the flag follows the clip's own wrap
    // mode.
    EXPECT_TRUE(walk.loop) << "a looping clip makes a looping state";
    // The parameter name is resolved to its index in the parameter list, where speed is entry 0.
    EXPECT_EQ(walk.speedParameter, 0);
    // The hash is taken over the layer name, a dot and the state name, so code looking a state up
    // by full path must join them the same way.
    EXPECT_EQ(walk.fullPathHash, animatorHash("Base Layer.Walk"));
    const AnimatorTransition& t = layer.states[0].transitions[0];
    // There is no separate flag in the file: giving \"exitTime\" is what turns the exit time on.
    EXPECT_TRUE(t.hasExitTime);
    EXPECT_FLOAT_EQ(t.exitTime, 0.9f);
    EXPECT_FALSE(t.fixedDuration);
    EXPECT_FLOAT_EQ(t.offset, 0.25f);
    EXPECT_TRUE(layer.anyState[0].canTransitionToSelf);
    // Idle has no clip, and such a state counts as 1 long.
    EXPECT_FLOAT_EQ(layer.states[0].length(), 1);
}

TEST(ControllerFile, MissingClipLeavesAnEmptyStateAndSaysWhere) {
    Log log;
    LogCapture captured(log);
    const auto c = parseController(
        R"({ "clips": ["anims/spider.json"], "layers": [ { "name": "L", "states": [ { "name": "Run", "clip": "run" } ] } ] })",
        "anims/x.controller.json", log, oneClip());
    // A clip that cannot be found is not fatal. The state stays in place with a null clip, so code
    // that uses a state must be ready for that.
    ASSERT_TRUE(c.has_value());
    EXPECT_FALSE(c->layers[0].states[0].clip);
    EXPECT_TRUE(
        captured.contains("ANIM: anims/x.controller.json: /layers/0/states/0/clip: no clip named \"run\""));
}

TEST(ControllerFile, BadFilesNameTheFileAndThePlace) {
    // One float, one bool and one int parameter let the cases below pair a condition mode with a
    // type it does not fit. The text ends in a comma so that \"layers\" can follow directly.
    const std::string params =
        R"("parameters": [ { "name": "speed", "type": "float" }, { "name": "attack", "type": "bool" },
                                                  { "name": "n", "type": "int" } ],)";
    // Puts one transition into the first state of the first layer, which is why the expected
    // places begin with /layers/0/states/0/transitions/0. Walk is there as a valid target, so a
    // case fails for its own mistake and not for the target's name.
    auto layer = [&](const std::string& transition) {
        return "{" + params +
               R"( "layers": [ { "name": "Base", "states": [ { "name": "Idle", "transitions": [ )" +
               transition + R"( ] }, { "name": "Walk" } ] } ] })";
    };
    // Each message is searched for as part of the logged line, so some cases give only the tail of
    // the place. Several parameter cases also have an empty \"layers\" list yet expect the
    // parameter's message: parameters are checked first, and parsing stops there.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {R"({ "parameters": [] })", "/: expected an object with \"layers\""},
        {R"({ "layers": [] })", "/layers: a controller needs at least one layer"},
        {R"({ "layers": [ { "name": "L", "states": [ { "clip": "walk" } ] } ] })",
         "/layers/0/states/0: a state needs \"name\""},
        {R"({ "layers": [ { "name": "L", "states": [ { "name": "A" }, { "name": "A" } ] } ] })",
         "/layers/0/states/1/name: a second state named \"A\""},
        {R"({ "layers": [ { "name": "L", "defaultState": "B", "states": [ { "name": "A" } ] } ] })",
         "/layers/0/defaultState: no state named \"B\" in layer \"L\""},
        {R"({ "layers": [ { "name": "L", "weight": 2, "states": [ { "name": "A" } ] } ] })",
         "/layers/0/weight: a layer weight lies between 0 and 1"},
        {R"({ "parameters": [ { "name": "a", "type": "double" } ], "layers": [] })",
         "/parameters/0/type: unknown parameter type \"double\""},
        {R"({ "parameters": [ { "name": "a", "type": "bool" }, { "name": "a", "type": "int" } ], "layers": [] })",
         "/parameters/1/name: a second parameter named \"a\""},
        {R"({ "parameters": [ { "name": "t", "type": "trigger", "default": true } ], "layers": [] })",
         "/parameters/0/default: a trigger has no default"},
        {layer(R"({ "to": "Run", "exitTime": 1 })"),
         "/layers/0/states/0/transitions/0/to: no state named \"Run\" in layer \"Base\""},
        {layer(R"({ "to": "Walk" })"),
         "/layers/0/states/0/transitions/0: a transition needs \"conditions\" or an \"exitTime\""},
        {layer(
             R"({ "to": "Walk", "conditions": [ { "parameter": "spd", "mode": "greater", "threshold": 1 } ] })"),
         "/layers/0/states/0/transitions/0/conditions/0/parameter: no parameter named \"spd\""},
        {layer(
             R"({ "to": "Walk", "conditions": [ { "parameter": "attack", "mode": "greater", "threshold": 1 } ] })"),
         "/conditions/0/mode: \"greater\" does not test the bool parameter \"attack\""},
        {layer(
             R"({ "to": "Walk", "conditions": [ { "parameter": "speed", "mode": "above", "threshold": 1 } ] })"),
         "/conditions/0/mode: unknown mode \"above\""},
        {layer(R"({ "to": "Walk", "conditions": [ { "parameter": "speed", "mode": "less" } ] })"),
         "/conditions/0: mode \"less\" needs \"threshold\""},
        {layer(
             R"({ "to": "Walk", "conditions": [ { "parameter": "n", "mode": "equals", "threshold": 1.5 } ] })"),
         "/conditions/0/threshold: an int parameter is compared with a whole number"},
        {layer(
             R"({ "to": "Walk", "conditions": [ { "parameter": "attack", "mode": "true", "threshold": 1 } ] })"),
         "/conditions/0/threshold: mode \"true\" takes no threshold"},
        {layer(R"({ "to": "Walk", "exitTime": 1, "canTransitionToSelf": true })"),
         "/transitions/0/canTransitionToSelf: only transitions from any state can have this"},
        {layer(R"({ "to": "Walk", "exitTime": -1 })"),
         "/transitions/0/exitTime: an exit time cannot be negative"},
    };
    for (const auto& c : cases) {
        // A new log for each case keeps the error count from including earlier files.
        Log log;
        LogCapture captured(log);
        EXPECT_FALSE(parseController(c.text, "anims/bad.controller.json", log, oneClip()).has_value())
            << c.text;
        // Exactly one error is wanted, so one mistake must not set off a string of others. The
        // assertion also ends the test before back() could be called on an empty list.
        ASSERT_EQ(captured.count(LogLevel::Error), 1u) << c.text;
        const std::string line = captured.lines().back().text;
        // The line has to name the file as well as the place, since the place alone does not tell
        // which controller is meant.
        EXPECT_NE(line.find("ANIM: anims/bad.controller.json: "), std::string::npos) << line;
        EXPECT_NE(line.find(c.message), std::string::npos) << "wanted \"" << c.message << "\" in: " << line;
    }
}

}  // namespace
}  // namespace pavouk::testing
