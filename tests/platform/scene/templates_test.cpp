/*
 * Checks templates used in two ways: placed in a scene file with overrides, and spawned at run
 * time through a TemplateLibrary. In both, paths written inside a template are resolved within the
 * instance, so each copy points at its own parts, while a path written in a scene's override is
 * resolved in the scene. The last tests cover a template that is missing and one that contains
 * itself.
 */
#include "scene_fixture.h"

#include "core/world_internal.h"
#include "scene/instantiate.h"
#include "scene/templates.h"

namespace pavouk::testing {
namespace {

struct TemplatesTest : SceneFixture {
    void SetUp() override {
        // Must come first, since write() needs the folder and parsing needs the types registered
        // there.
        SceneFixture::SetUp();
        // A spider whose component points inside its own template, and a nest holding one spider.
        write("templates/spider.json", R"({"object": {"name": "Spider", "children": [{"name": "Eye"}],
            "components": [{"type": "Spider", "target": "Eye", "route": ["", "Eye"], "legs": 8},
                           {"type": "Web", "owner": ""}]}})");
        write("templates/nest.json", R"({"object": {"name": "Nest", "children": [
            {"template": "templates/spider.json", "name": "Guard", "overrides": {"": {"Spider": {"legs": 6}}}}]}})");
    }
};

TEST_F(TemplatesTest, InstancesTakeOverridesAndKeepTheirOwnReferences) {
    // Pen lies outside any template, so an override can aim at it. The empty override for "Eye"
    // changes nothing and must be accepted.
    auto data = parser().parseSceneText("s.json", R"({"scene": "s", "objects": [
        {"name": "Pen"},
        {"template": "templates/spider.json", "name": "Karel", "position": [5, 0, 0],
         "overrides": {"": {"Spider": {"legs": 7, "home": [1, 1, 1]}}, "Eye": {}}},
        {"template": "templates/nest.json"},
        {"template": "templates/spider.json", "name": "Pepa",
         "overrides": {"": {"Spider": {"target": "Pen"}}}}]})");
    ASSERT_TRUE(data);
    auto roots = constructScene(world, *data);
    ASSERT_TRUE(roots);
    for (SceneObject* r : *roots) WorldInternal::activateConstructed(world, *r);

    SceneObject* karel = world.find("Karel");
    auto* s = karel->getComponent<Spider>();
    EXPECT_EQ(s->legs, 7);
    EXPECT_EQ(s->home, Vec3(1));
    EXPECT_EQ(s->target.get(), karel->find("Eye"));
    // The path "" in the template's route means its root, which in this instance is the object
    // renamed to Karel.
    EXPECT_EQ(s->route[0].get(), karel);
    EXPECT_EQ(karel->getComponent<Web>()->owner.get(), s);
    EXPECT_EQ(karel->transform().position(), Vec3(5, 0, 0));

    // Guard comes from a template used inside another one. The nest's override lowers its legs
    // from 8 to 6, while its target still resolves to Guard's own Eye.
    SceneObject* guard = world.find("Nest/Guard");
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->getComponent<Spider>()->legs, 6) << "an override inside a nested template";
    EXPECT_EQ(guard->getComponent<Spider>()->target.get(), guard->find("Eye"));

    EXPECT_EQ(world.find("Pepa")->getComponent<Spider>()->target.get(), world.find("Pen"))
        << "an override written in the scene points into the scene";
}

TEST_F(TemplatesTest, SpawnedCopiesRemapReferencesToTheCopy) {
    TemplateLibrary library(world, content);
    // Two copies are alive at once, so a reference still aimed at the prototype or at the other
    // copy would fail the comparisons below.
    SceneObject* a = library.spawn(TemplateRef{"templates/spider.json"}, Vec3(1, 0, 0), identityRotation());
    SceneObject* b = library.spawn(TemplateRef{"templates/spider.json"}, Vec3(2, 0, 0), identityRotation());
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->getComponent<Spider>()->target.get(), a->find("Eye"));
    EXPECT_EQ(b->getComponent<Spider>()->target.get(), b->find("Eye"));
    EXPECT_EQ(b->getComponent<Web>()->owner.get(), b->getComponent<Spider>());
    EXPECT_TRUE(b->getComponent<Spider>()->awoke);
    EXPECT_EQ(library.prototype("templates/spider.json"), library.prototype("templates/spider.json"))
        << "parsed once";
    // Just the two spawned copies count; a prototype visible to the search would make it 3.
    EXPECT_EQ(world.findObjectsOfType<Spider>().size(), 2u) << "the prototype itself is never found";
}

TEST_F(TemplatesTest, MissingTemplateAndResourceAreSafe) {
    TemplateLibrary library(world, content);
    EXPECT_EQ(library.spawn(TemplateRef{"templates/none.json"}), nullptr);
    // The repeated call must fail in the same way but add no second error, so spawning in a loop
    // does not flood the log.
    EXPECT_EQ(library.spawn(TemplateRef{"templates/none.json"}), nullptr);
    EXPECT_EQ(captured.count(LogLevel::Error, "\"templates/none.json\" cannot be spawned"), 1u)
        << "logged once";
    EXPECT_EQ(library.resource("Effects/Nothing"), nullptr);
    // A resource name is looked up under resources/Prefabs with ".json" added. The file is written
    // after the library was created, so the lookup cannot rely on a listing made at that time.
    write("resources/Prefabs/Effects/Dust.json", R"({"object": {"name": "Dust"}})");
    EXPECT_NE(library.resource("Effects/Dust"), nullptr);
}

TEST_F(TemplatesTest, TemplateContainingItselfIsRefused) {
    // Expanding this file would need the file itself again, without end, so the parser has to
    // notice the repetition and refuse it.
    write("templates/loop.json", R"({"object": {"children": [{"template": "templates/loop.json"}]}})");
    EXPECT_FALSE(parser().parseTemplate("templates/loop.json"));
    EXPECT_TRUE(captured.contains("template \"templates/loop.json\" contains itself"));
}

}  // namespace
}  // namespace pavouk::testing
