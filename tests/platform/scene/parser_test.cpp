/*
 * Runs scene text through the parser, and in the first and last tests on through constructScene
 * into a world, and checks either the built components or the refusal. Loading has two stages: the
 * parser resolves types, fields, assets and object paths without building anything, and
 * constructScene then makes the objects and returns the roots, which the test activates itself.
 * Mistakes the parser can see are refused in the first stage, while a reference to an object that
 * lacks the wanted component passes parsing and fails in the second. The captured log is where the
 * tests read the reason for a refusal.
 */
#include "scene_fixture.h"

#include "core/world_internal.h"
#include "scene/instantiate.h"

namespace pavouk::testing {
namespace {

using ParserTest = SceneFixture;

TEST_F(ParserTest, FieldsOfEveryKindReachTheComponent) {
    // The asset named by "look" has to exist before parsing, because a reference to a file missing
    // from the content folder is refused, as the "missing asset" case below shows.
    write("look.json", "{}");
    write("boom.json", R"({"object": {"name": "boom"}})");
    auto data = parser().parseSceneText("s.json", R"({
      "scene": "test",
      "objects": [
        {"name": "Nest", "layer": "Enemy", "tag": "dino", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "children": [{"name": "Egg", "active": false}]},
        {"name": "Spider", "components": [
          {"type": "Spider", "speed": 2.5, "legs": 6, "name": "Karel", "home": [4, 5, 6], "target": "Nest/Egg",
           "route": ["Nest", "Nest/Egg"], "mood": "Angry", "sees": ["Enemy", "Default"], "look": "look.json",
           "effect": "boom.json", "angry": true},
          {"type": "Web", "owner": "Spider", "enabled": false}]}
      ]})");
    ASSERT_TRUE(data);
    auto roots = constructScene(world, *data);
    ASSERT_TRUE(roots);
    // Activation is a separate step after the whole scene is constructed; the awoke flag checked
    // below is set by awake(), so it covers this step too.
    for (SceneObject* r : *roots) WorldInternal::activateConstructed(world, *r);
    SceneObject* nest = world.find("Nest");
    ASSERT_NE(nest, nullptr);
    EXPECT_EQ(nest->layer(), 8);
    EXPECT_EQ(nest->tag(), "dino");
    // A turn of 90 degrees about y swings the forward axis onto +x. The tolerance absorbs the
    // rounding of the rotation math.
    EXPECT_NEAR(nest->transform().forward().x, 1, 1e-5);
    auto* s = world.find("Spider")->getComponent<Spider>();
    EXPECT_TRUE(s->awoke);
    EXPECT_EQ(s->speed, 2.5f);
    EXPECT_EQ(s->legs, 6);
    EXPECT_EQ(s->name, "Karel");
    EXPECT_EQ(s->home, Vec3(4, 5, 6));
    // "Nest/Egg" is a path from a root object down to its child, and it resolves although Egg is
    // inactive, so a reference does not depend on its target being active.
    EXPECT_EQ(s->target.get(), nest->find("Egg"));
    EXPECT_FALSE(s->target->activeInHierarchy());
    ASSERT_EQ(s->route.size(), 2u);
    EXPECT_EQ(s->route[0].get(), nest);
    EXPECT_EQ(s->mood, Mood::Angry);
    // A mask field is written as a list of layer names, and each name sets the bit of its layer
    // number: "Enemy" is 8 and "Default" is 0, which gives 256 + 1 = 257.
    EXPECT_EQ(s->sees.bits, (1u << 8) | 1u);
    EXPECT_EQ(s->look.path, "look.json");
    EXPECT_EQ(s->effect.path, "boom.json");
    EXPECT_TRUE(s->angry);
    auto* web = world.find("Spider")->getComponent<Web>();
    // The file names the object called "Spider", but the field is a Ref<Spider>, so it ends up
    // holding that object's Spider component.
    EXPECT_EQ(web->owner.get(), s);
    EXPECT_FALSE(web->enabled());
}

// Each bad file is refused with one message naming the file, the JSON path and what was expected, and
// nothing of it reaches the world.
TEST_F(ParserTest, BadFilesAreRefusedWithTheirPlace) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    // The prefix in the "json too deep" case is 26 characters long and its opening brace is level
    // 1. The 128th bracket therefore opens level 129 at column 26 + 128 = 154, the place the
    // message must name.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    std::string nested = R"({"name": "n"})";
    // Sixty wraps give 61 objects inside each other, past the limit of 48. Each wrap adds two JSON
    // levels, an object and an array, so the whole text is 2 + 61 + 60 = 123 levels deep. That
    // stays under the JSON limit of 128, so the object limit is the one that answers.
    for (int i = 0; i < 60; ++i) nested = R"({"name": "n", "children": [)" + nested + "]}";
    // Messages are matched as substrings, so a case may give just the part that matters. Syntax
    // and depth errors are placed by line and column, the others by JSON path: the "not json" text
    // has 27 characters, so its error is reported at column 28, just past the end.
    const Case cases[] = {
        {"unknown type", R"({"scene": "s", "objects": [{"components": [{"type": "Dragon"}]}]})",
         "bad.json: /objects/0/components/0/type: unknown component type \"Dragon\""},
        {"unknown field", R"({"scene": "s", "objects": [{"components": [{"type": "Spider", "wings": 2}]}]})",
         "bad.json: /objects/0/components/0/wings: Spider has no field \"wings\""},
        {"wrong type",
         R"({"scene": "s", "objects": [{"components": [{"type": "Spider", "legs": "eight"}]}]})",
         "/objects/0/components/0/legs: expected a whole number, got \"eight\""},
        {"fraction for int",
         R"({"scene": "s", "objects": [{"components": [{"type": "Spider", "legs": 7.5}]}]})",
         "/objects/0/components/0/legs: expected a whole number, got 7.5"},
        {"bad enum", R"({"scene": "s", "objects": [{"components": [{"type": "Spider", "mood": "Sad"}]}]})",
         "/objects/0/components/0/mood: expected one of \"Calm\" \"Angry\""},
        {"dangling ref",
         R"({"scene": "s", "objects": [{"components": [{"type": "Spider", "target": "Nowhere"}]}]})",
         "/objects/0/components/0/target: dangling reference: no object \"Nowhere\""},
        {"ambiguous ref",
         R"({"scene": "s", "objects": [{"name": "a"}, {"name": "a"}, {"components": [{"type": "Spider", "target": "a"}]}]})",
         "ambiguous reference: 2 objects are called \"a\""},
        {"missing asset",
         R"({"scene": "s", "objects": [{"components": [{"type": "Spider", "look": "no.json"}]}]})",
         "/objects/0/components/0/look: expected a file under content/ (\"no.json\" is missing)"},
        {"unknown layer", R"({"scene": "s", "objects": [{"layer": "Sky"}]})",
         "/objects/0/layer: expected a layer name"},
        {"unknown key", R"({"scene": "s", "objects": [{"colour": 1}]})",
         "/objects/0/colour: unknown key \"colour\""},
        {"not json", R"({"scene": "s", "objects": [)", "bad.json:1:28: not valid JSON"},
        {"json too deep", R"({"scene": "s", "objects": )" + deep + "}",
         "bad.json:1:154: nested deeper than 128 levels"},
        {"objects too deep", R"({"scene": "s", "objects": [)" + nested + "]}",
         "objects nested deeper than 48"},
        {"missing template", R"({"scene": "s", "objects": [{"template": "t.json"}]})",
         "/objects/0/template: template \"t.json\" could not be loaded"},
        {"slash in name", R"({"scene": "s", "objects": [{"name": "a/b"}]})",
         "/objects/0/name: a name cannot contain"},
    };
    for (const Case& c : cases) {
        // Without this, a message left by an earlier case could satisfy the check for this one.
        captured.clear();
        write("bad.json", c.text);
        EXPECT_FALSE(parser().parseScene("bad.json")) << c.what;
        EXPECT_TRUE(captured.contains(c.message))
            << c.what << ": got\n"
            << (captured.lines().empty() ? "" : captured.lines().front().text);
        EXPECT_EQ(world.objectCount(), 0u) << c.what;
    }
}

TEST_F(ParserTest, OversizedFileIsNotRead) {
    ParseLimits limits;
    limits.maxFileBytes = 100;
    // This is valid JSON with an empty object list, padded with spaces to 229 bytes, so its size
    // is the reason left to refuse it.
    write("big.json", R"({"scene": "s", "objects": [)" + std::string(200, ' ') + "]}");
    SceneParser p(world.types(), world.layers(), content, log, limits);
    EXPECT_FALSE(p.parseScene("big.json"));
    EXPECT_TRUE(captured.contains("over the limit of 100"));
}

TEST_F(ParserTest, ComponentReferenceToObjectWithoutItBuildsNothing) {
    auto data = parser().parseSceneText(
        "s.json",
        R"({"scene": "s", "objects": [{"name": "a"}, {"name": "w", "components": [{"type": "Web", "owner": "a"}]}]})");
    // Parsing succeeds because object "a" exists; that it carries no Spider is discovered during
    // construction.
    ASSERT_TRUE(data);
    EXPECT_FALSE(constructScene(world, *data));
    EXPECT_TRUE(captured.contains("s.json: /objects/1/components/0/owner: expected a reference to a Spider"));
    // A failed construction must leave no objects behind, not even "a", which has nothing wrong
    // with it.
    EXPECT_EQ(world.objectCount(), 0u);
}

}  // namespace
}  // namespace pavouk::testing
