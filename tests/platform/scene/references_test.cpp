/*
 * Checks how scene files point at components and how nested records are read. A reference is an
 * object path, optionally followed by "#" and a label or an index; with no path before the "#" it
 * means the referring component's own object. The tests add a derived spider and a Brain, whose
 * fields hold references directly, in a list, in a record and in records inside a list. Scene text
 * goes through load(), which parses, constructs and activates, and the tests then compare the
 * resolved pointers with the components found in the world. Copies and template spawns must point
 * at their own components, not at those they were made from.
 */
#include "scene_fixture.h"

#include "core/world_internal.h"
#include "scene/field_reader.h"
#include "scene/instantiate.h"
#include "scene/templates.h"

namespace pavouk::testing {

// A bigger spider: a reference to a Spider may hold it.
class Tarantula : public Spider {
public:
    static constexpr std::string_view kTypeName = "Tarantula";
    // Naming the base brings in Spider's described fields, so a scene can set "legs" on a
    // Tarantula, and it makes a Tarantula count when the Spiders of an object are numbered.
    static void describe(TypeBuilder<Tarantula>& t) { t.base<Spider>(); }
};

struct Finder {
    static constexpr std::string_view kTypeName = "Finder";
    static void describe(RecordBuilder<Finder>& r) {
        // The names given here are the keys a file may use; another key is refused. Their order is
        // also the order in which the error for a non-object value lists them.
        r.field("useCustomTags", &Finder::useCustomTags)
            .field("tags", &Finder::tags)
            .field("mood", &Finder::mood)
            .field("target", &Finder::target)
            .field("spider", &Finder::spider);
    }
    bool useCustomTags = false;
    // A non-empty default lets the tests tell a missing key, which keeps "Player", from a given
    // list, which replaces it instead of adding to it.
    std::vector<std::string> tags{"Player"};
    Mood mood = Mood::Calm;
    ObjectRef target;
    Ref<Spider> spider;
};

struct Step {
    static constexpr std::string_view kTypeName = "Step";
    static void describe(RecordBuilder<Step>& r) {
        // The nested Finder is described by its own describe(), so an error inside it gets a
        // longer path, such as steps/1/finder/spider.
        r.field("name", &Step::name).field("wait", &Step::wait).field("finder", &Step::finder);
    }
    std::string name;
    float wait = 1;
    Finder finder;
};

class Brain : public Component {
public:
    static constexpr std::string_view kTypeName = "Brain";
    static void describe(TypeBuilder<Brain>& t) {
        // The four fields cover the places a component reference can stand: alone, in a list, in a
        // record, and in a record within a list of records.
        t.field("spider", &Brain::spider)
            .field("spiders", &Brain::spiders)
            .field("finder", &Brain::finder)
            .field("steps", &Brain::steps);
    }
    Ref<Spider> spider;
    std::vector<Ref<Spider>> spiders;
    Finder finder;
    std::vector<Step> steps;
};

namespace {

// Where `c` sits among its object's components.
long indexOn(const Component* c) {
    // Compares addresses and counts components of every type, so the result differs from the
    // number after "#", which counts just those matching the reference's type. It returns -1 when
    // the component is not in the list.
    const auto& all = c->object().components();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].get() == c) return static_cast<long>(i);
    return -1;
}

struct ReferencesTest : SceneFixture {
    void SetUp() override {
        // The base has to run first, because it sets up the content folder that write() fills and
        // registers Spider, which Tarantula derives from.
        SceneFixture::SetUp();
        world.types().add<Tarantula>();
        world.types().add<Brain>();
        // Three legged-ones on one root, the second labelled, and one more on a child.
        write("templates/legs.json", R"({"object": {"name": "Legs", "children": [
            {"name": "Eye", "components": [{"type": "Spider", "label": "eye", "legs": 2}]}],
            "components": [{"type": "Spider", "legs": 8}, {"type": "Spider", "legs": 8, "label": "rear"},
                           {"type": "Spider", "legs": 8},
                           {"type": "Brain", "spider": "#rear", "spiders": ["Eye#eye", ".#0"],
                            "finder": {"tags": ["T"], "useCustomTags": true}}]}})");
    }

    // "Nest" holds Spider(1, "a"), Web("w"), Tarantula(3, "big"), Spider(4) and maybe a Brain;
    // "Mind" holds the Brain otherwise.
    static std::string scene(const std::string& brainFields, bool brainOnNest = false) {
        // The fields are pasted in after a comma, so brainFields must hold at least one field for
        // the text to stay valid JSON.
        const std::string brain = R"({"type": "Brain", )" + brainFields + "}";
        // The Web between the spiders makes the two ways of counting differ: the Tarantula is
        // component 2 of Nest but Spider #1. With the Brain on Nest, Mind is still created, with
        // an empty component list.
        return R"({"scene": "s", "objects": [
            {"name": "Nest", "children": [{"name": "Egg"}], "components": [
              {"type": "Spider", "legs": 1, "label": "a"}, {"type": "Web", "label": "w"},
              {"type": "Tarantula", "legs": 3, "label": "big"}, {"type": "Spider", "legs": 4})" +
               (brainOnNest ? ", " + brain : "") + R"(]},
            {"name": "Mind", "components": [)" +
               (brainOnNest ? "" : brain) + "]}]}";
    }

    bool load(const std::string& text) {
        // Failure at either stage gives false. A missing object stops the parse, while a missing
        // or mismatched component may come to light only when the scene is constructed.
        auto data = parser().parseSceneText("s.json", text);
        if (!data) return false;
        auto roots = constructScene(world, *data);
        if (!roots) return false;
        for (SceneObject* r : *roots) WorldInternal::activateConstructed(world, *r);
        return true;
    }
};

// Every form, in a plain field, a list, a record and a record inside a list of records, reaches the
// same component; a copy of the object holding the components points at the copy's one.
TEST_F(ReferencesTest, EachFormNamesItsComponent) {
    struct Case {
        const char* form;
        bool brainOnNest;
        int legs;
        long index;  // among Nest's components
    };
    // A bare path and "#0" both pick the first Spider, and a derived type counts as one: "Nest#1"
    // skips the Web and lands on the Tarantula with 3 legs at index 2. The forms without a path
    // need the Brain on Nest, since they search its own object.
    const Case cases[] = {
        {"Nest", false, 1, 0},   {"Nest#0", false, 1, 0},   {"Nest#1", false, 3, 2},
        {"Nest#2", false, 4, 3}, {"Nest#big", false, 3, 2}, {"Nest#a", false, 1, 0},
        {"#big", true, 3, 2},    {"#2", true, 4, 3},        {"Nest", true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        WorldInternal::unloadScene(world);
        const std::string f = cat("\"", c.form, "\"");
        WorldInternal::unloadScene(world);
        captured.clear();
        // The tested form is written in four places. "spiders" starts with a fixed "Nest#0" and
        // "steps" with an empty record, so the form sits at index 1 in both lists and the check
        // also covers items past the first.
        ASSERT_TRUE(load(
            scene(cat(R"("spider": )", f, R"(, "spiders": ["Nest#0", )", f, R"(], "finder": {"spider": )", f,
                      R"(}, "steps": [{}, {"finder": {"spider": )", f, "}}]"),
                  c.brainOnNest)))
            << (captured.lines().empty() ? "" : captured.lines().front().text);
        SceneObject* nest = world.find("Nest");
        auto* brain = world.find(c.brainOnNest ? "Nest" : "Mind")->getComponent<Brain>();
        ASSERT_TRUE(nest && brain);
        const Spider* picked[] = {brain->spider.get(), brain->spiders.at(1).get(), brain->finder.spider.get(),
                                  brain->steps.at(1).finder.spider.get()};
        for (const Spider* s : picked) {
            ASSERT_NE(s, nullptr);
            // Legs alone would not prove identity, because a copy has the same number; the owning
            // object and the position are compared as well.
            EXPECT_EQ(&s->object(), nest);
            EXPECT_EQ(s->legs, c.legs);
            EXPECT_EQ(indexOn(s), c.index);
        }
        // The empty first step must not pick up the reference of the step after it.
        EXPECT_FALSE(brain->steps.at(0).finder.spider);

        SceneObject& copy = world.instantiate(*nest);
        // With the Brain on Nest, its references point inside the copied tree and have to be moved
        // to the copy. With the Brain on Mind, the copy has no Brain to look at.
        if (c.brainOnNest) {
            auto* copied = copy.getComponent<Brain>();
            ASSERT_NE(copied, nullptr);
            const Spider* now[] = {copied->spider.get(), copied->spiders.at(1).get(),
                                   copied->finder.spider.get(), copied->steps.at(1).finder.spider.get()};
            for (const Spider* s : now) {
                ASSERT_NE(s, nullptr);
                EXPECT_EQ(&s->object(), &copy) << "the copy's own component";
                EXPECT_EQ(indexOn(s), c.index);
            }
            // Labels travel with the copy, so the component at the same position carries the same
            // one.
            EXPECT_EQ(copy.components().at(c.index)->label(), nest->components().at(c.index)->label());
        }
    }
}

// Each bad reference, label or record value is refused with the file, the JSON path and what was
// expected, and nothing of the scene is built.
TEST_F(ReferencesTest, BadReferencesAndRecordsAreRefusedWithTheirPlace) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    // Mind is the second root and the Brain its first component, so errors in the Brain's fields
    // begin with this path.
    const std::string brain = "s.json: /objects/1/components/0/";
    // Nest has three Spiders, so valid indices are 0 to 2 and "Nest#3" is the first past the end.
    // A label such as "2" is refused because "#2" already means an index. In the override cases
    // the double slash in the path comes from the empty key "", which stands for the template's
    // root object.
    const Case cases[] = {
        {"index past the end", scene(R"("spider": "Nest#3")"),
         brain + "spider: expected a reference to a Spider, but \"Nest\" has 3 components that are a Spider, "
                 "so there is no #3"},
        {"unknown label", scene(R"("spider": "Nest#tiny")"),
         brain + "spider: expected a reference to a Spider, but \"Nest\" has no component labelled \"tiny\""},
        {"label of another type", scene(R"("spider": "Nest#w")"),
         brain + "spider: expected a reference to a Spider, but the component labelled \"w\" on \"Nest\" is "
                 "a Web"},
        {"own object without it", scene(R"("spider": "#big")"),
         brain + "spider: expected a reference to a Spider, but \"Mind\" has no component labelled \"big\""},
        {"in a list", scene(R"("spiders": ["Nest", "Nest#9"])"),
         brain + "spiders/1: expected a reference to a Spider, but \"Nest\" has 3"},
        {"in a record in a list", scene(R"("steps": [{}, {"finder": {"spider": "Nest#w"}}])"),
         brain + "steps/1/finder/spider: expected a reference to a Spider, but the component labelled \"w\""},
        {"no object", scene(R"("spider": "Nowhere#a")"),
         brain + "spider: dangling reference: no object \"Nowhere\""},
        {"nothing after #", scene(R"("spider": "Nest#")"),
         brain + "spider: expected a component label or index after \"#\", got \"Nest#\""},
        {"same label twice",
         R"({"scene": "s", "objects": [{"components": [{"type": "Spider", "label": "x"}, {"type": "Web", "label": "x"}]}]})",
         "s.json: /objects/0/components/1/label: two components of this object are labelled \"x\""},
        {"label like an index",
         R"({"scene": "s", "objects": [{"components": [{"type": "Spider", "label": "2"}]}]})",
         "s.json: /objects/0/components/0/label: expected a label"},
        {"record item of a wrong type", scene(R"("finder": {"tags": ["a", 3]})"),
         brain + "finder/tags/1: expected a text, got 3"},
        {"unknown record field", scene(R"("finder": {"colour": 1})"),
         brain + "finder/colour: Finder has no field \"colour\""},
        {"record not an object", scene(R"("finder": 3)"),
         brain +
             "finder: expected a Finder object (fields \"useCustomTags\", \"tags\", \"mood\", \"target\", "
             "\"spider\"), got 3"},
        {"list of records", scene(R"("steps": [{}, {"wait": "long"}])"),
         brain + "steps/1/wait: expected a number, got \"long\""},
        {"nested record enum", scene(R"("steps": [{"finder": {"mood": "Sad"}}])"),
         brain + "steps/0/finder/mood: expected one of \"Calm\" \"Angry\", got \"Sad\""},
        {"dangling ref in a record", scene(R"("steps": [{"finder": {"target": "Nowhere"}}])"),
         brain + "steps/0/finder/target: dangling reference: no object \"Nowhere\""},
        {"override of a missing N-th",
         R"({"scene": "s", "objects": [{"template": "templates/legs.json", "overrides": {"": {"Spider#3": {}}}}]})",
         "s.json: /objects/0/overrides//Spider#3: the template's object \"\" has 3 Spider, so there is no "
         "#3"},
        {"override of an unknown label",
         R"({"scene": "s", "objects": [{"template": "templates/legs.json", "overrides": {"": {"#front": {}}}}]})",
         "s.json: /objects/0/overrides//#front: the template's object \"\" has no component labelled "
         "\"front\""},
    };
    for (const Case& c : cases) {
        captured.clear();
        // load() covers both stages, so a case passes whichever of them refuses the text.
        EXPECT_FALSE(load(c.text)) << c.what;
        EXPECT_TRUE(captured.contains(c.message))
            << c.what << ": got\n"
            << (captured.lines().empty() ? "" : captured.lines().front().text);
        // One mistake must give exactly one error, not a chain of follow-up messages from the
        // later stage.
        EXPECT_EQ(captured.count(LogLevel::Error), 1u) << c.what;
        EXPECT_EQ(world.objectCount(), 0u) << c.what;
    }
}

TEST_F(ReferencesTest, RecordsKeepDefaultsForMissingKeys) {
    // The second step is empty on purpose: it has to appear in the list with its defaults, not be
    // dropped.
    const std::string text = scene(R"("finder": {"tags": ["A", "B"], "mood": "Angry", "target": "Nest/Egg"},
        "steps": [{"name": "wait", "wait": 2.5, "finder": {"useCustomTags": true, "spider": "Nest#1"}}, {}])");
    ASSERT_TRUE(load(text));
    auto* brain = world.find("Mind")->getComponent<Brain>();
    EXPECT_FALSE(brain->finder.useCustomTags);
    EXPECT_EQ(brain->finder.tags, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(brain->finder.mood, Mood::Angry);
    EXPECT_EQ(brain->finder.target.get(), world.find("Nest/Egg"));
    ASSERT_EQ(brain->steps.size(), 2u);
    EXPECT_EQ(brain->steps[0].name, "wait");
    EXPECT_EQ(brain->steps[0].wait, 2.5f);
    EXPECT_TRUE(brain->steps[0].finder.useCustomTags);
    // The step's finder is given, but without "tags", so the default list survives inside a partly
    // filled record.
    EXPECT_EQ(brain->steps[0].finder.tags, (std::vector<std::string>{"Player"}));
    // "Nest#1" is the second Spider on Nest, the Tarantula with 3 legs.
    EXPECT_EQ(brain->steps[0].finder.spider->legs, 3);
    EXPECT_EQ(brain->steps[1].wait, 1.0f);
    EXPECT_EQ(brain->steps[1].finder.tags, (std::vector<std::string>{"Player"}));

    // Without a world (a loading thread): the same plain values, references left empty.
    auto data = parser().parseSceneText("s.json", text);
    ASSERT_TRUE(data);
    Brain scratch;
    // Root 1 is Mind and its component 0 is the Brain. The scratch Brain belongs to no object, so
    // there is nothing to resolve a reference against, and just the plain values are filled in.
    readPlainFields(data->roots.at(1).components.at(0), scratch, world.layers());
    EXPECT_EQ(scratch.finder.tags, (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(scratch.finder.target);
    ASSERT_EQ(scratch.steps.size(), 2u);
    EXPECT_EQ(scratch.steps[0].wait, 2.5f);
    EXPECT_TRUE(scratch.steps[0].finder.useCustomTags);
    // The text does give this reference, as "Nest#1"; it is left empty without being treated as an
    // error.
    EXPECT_FALSE(scratch.steps[0].finder.spider);
}

// Inside a template, "#rear" is the referring component's own object; overrides pick components by
// type, by type and index, or by label; a record in an override replaces the template's whole value.
TEST_F(ReferencesTest, TemplatesUseLabelsInsideAndInOverrides) {
    // In the overrides, "" is the template's root and "Eye" its child. "Spider" alone picks the
    // first Spider, "#rear" the second by its label and "Spider#2" the third, so legs 8, 8, 8
    // become 1, 2, 3. The Eye's own spider goes from 2 to 5.
    ASSERT_TRUE(load(R"({"scene": "s", "objects": [{"template": "templates/legs.json", "name": "Karel",
        "overrides": {"": {"Spider": {"legs": 1}, "#rear": {"legs": 2}, "Spider#2": {"legs": 3},
                           "Brain": {"finder": {"tags": ["O"]}}},
                      "Eye": {"#eye": {"legs": 5}}}}]})"))
        << (captured.lines().empty() ? "" : captured.lines().front().text);
    SceneObject* karel = world.find("Karel");
    ASSERT_NE(karel, nullptr);
    const auto spiders = karel->getComponents<Spider>();
    ASSERT_EQ(spiders.size(), 3u);
    EXPECT_EQ(spiders[0]->legs, 1);
    EXPECT_EQ(spiders[1]->legs, 2);
    EXPECT_EQ(spiders[2]->legs, 3);
    EXPECT_EQ(spiders[1]->label(), "rear");
    auto* brain = karel->getComponent<Brain>();
    // The instance is renamed to Karel, yet "#rear" still resolves, because it is looked up on the
    // Brain's own object and not by the object's name.
    EXPECT_EQ(brain->spider.get(), spiders[1]);
    ASSERT_EQ(brain->spiders.size(), 2u);
    EXPECT_EQ(brain->spiders[0].get(), karel->find("Eye")->getComponent<Spider>());
    // The reference reaches the component after its override, so it sees 5 legs and not the
    // template's 2.
    EXPECT_EQ(brain->spiders[0]->legs, 5);
    // ".#0" names the first Spider on the root, the object the Brain itself sits on.
    EXPECT_EQ(brain->spiders[1].get(), spiders[0]);
    EXPECT_EQ(brain->finder.tags, (std::vector<std::string>{"O"}));
    // The template sets this flag to true, but the override gives only "tags", so the flag falls
    // back to the default of Finder instead of keeping the template's value.
    EXPECT_FALSE(brain->finder.useCustomTags) << "an override replaces the whole record";

    TemplateLibrary library(world, content);
    SceneObject* a = library.spawn(TemplateRef{"templates/legs.json"});
    // Two spawns come from one template, and the checks look at the second, where a pointer left
    // on the first copy would show up.
    SceneObject* b = library.spawn(TemplateRef{"templates/legs.json"});
    ASSERT_TRUE(a && b);
    const auto bSpiders = b->getComponents<Spider>();
    auto* bBrain = b->getComponent<Brain>();
    EXPECT_EQ(bBrain->spider.get(), bSpiders.at(1));
    EXPECT_EQ(bBrain->spiders.at(0).get(), b->find("Eye")->getComponent<Spider>());
    // These are the template's own values again: the overrides used for Karel belong to that
    // instance and must not leak into the template.
    EXPECT_EQ(bBrain->finder.tags, (std::vector<std::string>{"T"}));
    EXPECT_TRUE(bBrain->finder.useCustomTags);
}

}  // namespace
}  // namespace pavouk::testing
