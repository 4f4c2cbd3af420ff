// Damaged and hostile scene and template files: each is refused with one clear message and the game
// carries on.

#include "scene/build_list.h"
#include "scene/instantiate.h"
#include "scene/templates.h"
#include "scene_fixture.h"

namespace pavouk::testing {
namespace {

struct HostileFilesTest : SceneFixture {};

// Two checks are covered. A number too large for a double is refused with its line and column,
// even under a key nobody reads: in the second case column 45 is the minus sign of -1e999. A
// number that fits a double but not a float, whose limit is about 3.4e38, is refused where the
// field is read.
TEST_F(HostileFilesTest, NumbersNoDoubleHoldsAreRefusedWhereverTheyAppear) {
    const struct {
        const char* what;
        const char* text;
        const char* message;
    } cases[] = {
        {"a field",
         "{\"scene\": \"s\", \"objects\": [\n {\"components\": [{\"type\": \"Spider\", \"speed\": 1e400}]}]}",
         "SCENE: s.json:2:46: expected a number a double can hold, got 1e400"},
        {"a position", R"({"scene": "s", "objects": [{"position": [0, -1e999, 0]}]})",
         "SCENE: s.json:1:45: expected a number a double can hold, got -1e999"},
        {"a key nobody reads", R"({"scene": "s", "objects": [], "x": 1e400})",
         "s.json:1:36: expected a number"},
        // Doubles, but beyond a float: they would become infinities in the game.
        {"a float field",
         R"({"scene": "s", "objects": [{"components": [{"type": "Spider", "speed": 1e39}]}]})",
         "expected a number a float can hold, got 1e+39"},
        {"a scale", R"({"scene": "s", "objects": [{"scale": [1, -4e38, 1]}]})",
         "/objects/0/scale: expected [x, y, z]"},
    };
    for (const auto& c : cases) {
        captured.clear();
        EXPECT_FALSE(parser().parseSceneText("s.json", c.text)) << c.what;
        // One mistake must give one error, not a chain of them, so the log is cleared before each
        // case.
        EXPECT_EQ(captured.count(LogLevel::Error), 1u) << c.what;
        EXPECT_TRUE(captured.contains(c.message))
            << c.what << "\n"
            << (captured.lines().empty() ? "" : captured.lines()[0].text);
    }
}

TEST_F(HostileFilesTest, ATemplateThatCannotBeReadSpawnsNothingAndIsReportedOnce) {
    write("templates/bad.json", R"({"object": {"name": "Bad", "scale": [1e400, 1, 1]}})");
    write("templates/good.json", R"({"object": {"name": "Good"}})");
    TemplateLibrary library(world, content);
    // Every attempt gives null, but the log stays at two errors: one with the place in the file
    // and one saying the template cannot be spawned. Asking again adds neither.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(library.spawn(TemplateRef{"templates/bad.json"}), nullptr);
    EXPECT_EQ(captured.count(LogLevel::Error, "templates/bad.json:1:"), 1u);
    EXPECT_EQ(captured.count(LogLevel::Error, "\"templates/bad.json\" cannot be spawned"), 1u);
    SceneObject* good = library.spawn(TemplateRef{"templates/good.json"});
    ASSERT_NE(good, nullptr) << "the library still works";
    EXPECT_EQ(good->name(), "Good");
}

TEST_F(HostileFilesTest, TheBuildListRefusesAnOverflowWithItsPlace) {
    // Nothing in the list needs the key n, yet its value is still refused. Column 50 is where
    // 1e400 starts.
    write("build.json", "{\"scenes\": [{\"name\": \"a\", \"file\": \"s.json\", \"n\": 1e400}]}");
    EXPECT_FALSE(BuildList::load(content, log, world.layers()));
    EXPECT_TRUE(captured.contains("SCENE: build.json:1:50: expected a number a double can hold"))
        << (captured.lines().empty() ? "" : captured.lines()[0].text);
}

// Twelve templates, each holding four copies of the next: 4^11 objects unless something stops it.
TEST_F(HostileFilesTest, TemplatesThatMultiplyAreStoppedAtTheObjectLimitNamingTheChain) {
    for (int i = 1; i <= 12; ++i) {
        const std::string next = "templates/t" + std::to_string(i + 1) + ".json";
        std::string children;
        // The test on i leaves the twelfth template without children, which ends the chain.
        for (int k = 0; i < 12 && k < 4; ++k)
            children += std::string(k ? ", " : "") + "{\"template\": \"" + next + "\", \"name\": \"c" +
                        std::to_string(k) + "\"}";
        write("templates/t" + std::to_string(i) + ".json",
              "{\"object\": {\"name\": \"T" + std::to_string(i) + "\", \"children\": [" + children + "]}}");
    }
    ParseLimits limits;
    // Far below the default, so a few small files are enough to cross it.
    limits.maxObjects = 1000;
    SceneParser p(world.types(), world.layers(), content, log, limits);
    // Expanded in full this is 4^11 copies of t12; stopped, it names where it crossed the limit: t7
    // holds 1 + 4 * 341 objects, and its third copy of t8 crosses it.
    EXPECT_FALSE(
        p.parseSceneText("s.json", R"({"scene": "s", "objects": [{"template": "templates/t1.json"}]})"));
    EXPECT_TRUE(
        captured.contains("more than 1000 objects (s.json -> templates/t1.json -> templates/t2.json -> "
                          "templates/t3.json -> templates/t4.json -> templates/t5.json -> "
                          "templates/t6.json -> templates/t7.json -> templates/t8.json)"))
        << (captured.lines().empty() ? "" : captured.lines()[0].text);
    // Counting up from the end, t12 holds 1 object, t11 5, t10 21, t9 85 and t8 341. Within t7,
    // two copies of t8 make 1 + 682 = 683, and a third makes 1024. Children are numbered from 0,
    // so the third is children/2.
    EXPECT_TRUE(captured.contains("SCENE: templates/t7.json: /object/children/2/template: more than 1000"));

    // The same limit counts plain objects in one list, and a file right at it is fine.
    const auto list = [](int n) {
        std::string objects;
        for (int i = 0; i < n; ++i) objects += std::string(i ? "," : "") + "{}";
        return "{\"scene\": \"s\", \"objects\": [" + objects + "]}";
    };
    captured.clear();
    // The count starts afresh with each parse: the same parser has just refused a scene and still
    // accepts exactly 1000 objects. One more is refused at index 1000, the 1001st.
    EXPECT_TRUE(p.parseSceneText("s.json", list(1000)));
    EXPECT_FALSE(p.parseSceneText("s.json", list(1001)));
    EXPECT_TRUE(captured.contains("SCENE: s.json: /objects/1000: more than 1000 objects (s.json)"));
    // Four copies of t9 (85 objects each) fit.
    captured.clear();
    // That makes 1 + 4 * 85 = 341 objects, under the limit of 1000.
    EXPECT_TRUE(p.parseTemplate("templates/t8.json"));
    // Pins the default limit, which the small one above would otherwise hide.
    EXPECT_EQ(ParseLimits{}.maxObjects, 100000u);
}

// The first two texts are valid JSON whose escapes decode to a real newline and a control byte, so
// the message has to escape them again. The last two hold raw bytes that JSON does not allow and
// fail as syntax.
TEST_F(HostileFilesTest, TextFromTheFileIsEscapedInTheLog) {
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"a key with a newline", R"({"scene": "s", "objects": [{"col\nour": 1}]})",
         "/objects/0/col\\nour: unknown key \"col\\nour\""},
        {"a type with a control byte",
         R"({"scene": "s", "objects": [{"components": [{"type": "Sp\u0007"}]}]})",
         "unknown component type \"Sp\\x07\""},
        {"a key that is not UTF-8", "{\"scene\": \"s\", \"objects\": [{\"\xff\xfe\": 1}]}", "not valid JSON"},
        {"syntax around binary", "{\"scene\": \"s\", \"objects\": [\x01\x02]}", "not valid JSON"},
    };
    for (const auto& c : cases) {
        captured.clear();
        EXPECT_FALSE(parser().parseSceneText("s.json", c.text)) << c.what;
        EXPECT_TRUE(captured.contains(c.message))
            << c.what << "\n"
            << (captured.lines().empty() ? "" : captured.lines()[0].text);
        // Checks each captured line, not just the expected one. Printable ASCII runs from 0x20 to
        // 0x7e, so a raw newline or a byte of 0x80 and above fails.
        for (const LogLine& l : captured.lines())
            for (const char ch : l.text)
                EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 && static_cast<unsigned char>(ch) < 0x7f)
                    << c.what << ": " << l.text;
    }
}

}  // namespace
}  // namespace pavouk::testing
