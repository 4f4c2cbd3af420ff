/*
 * Feeds hand-built text to the JSON parser, the escaping helpers and a content directory, and
 * compares the results with tables of expected ones. The parser has to give the place and wording
 * of an error, the escaping helpers two printed forms of one string, and the content directory a
 * yes or no for a path. Where logging matters, a LogCapture is attached to a fresh Log before the
 * call, so the lines it holds come from the calls under test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/content.h"
#include "core/json_file.h"
#include "core/log.h"
#include "core/text.h"
#include "scratch_dir.h"

namespace pavouk {
namespace {

TEST(JsonFileTest, EveryRefusalNamesTheLineColumnAndWhatWasWrong) {
    // With maxDepth at 8 the ninth opening bracket is the first one too many, hence column 9 in
    // the table.
    const std::string deep = std::string(9, '[') + std::string(9, ']');
    const struct {
        const char* what;
        std::string text;
        // Both count from 1. An error at the end of the text points one past the last character:
        // the cut short row has 11 characters and expects column 12.
        std::size_t line, column;
        // Matched as a substring, so a row can give just the part of the message that matters to
        // it.
        const char* message;
    } cases[] = {
        {"overflow", "{\n  \"speed\": 1e400\n}", 2, 12, "expected a number a double can hold, got 1e400"},
        {"negative overflow", "[1, -1e999]", 1, 5, "got -1e999"},
        {"overflow in a long number", "[" + std::string(3000, '1') + "]", 1, 2, "a double can hold"},
        {"syntax", "{\"a\": 1,,}", 1, 9, "not valid JSON: syntax error while parsing object key"},
        {"cut short", "{\"a\": [1, 2", 1, 12, "not valid JSON: syntax error while parsing array"},
        {"trailing text", "{} x", 1, 4, "expected end of input"},
        {"too deep", deep, 1, 9, "nested deeper than 8 levels"},
        {"too deep inside a string-laden line", "[\"[[[[\", [[[[[[[[1]]]]]]]]]", 1, 17,
         "nested deeper than 8 levels"},
    };
    JsonLimits limits;
    // Brackets inside a string don't count towards the depth. In the string-laden row the four in
    // quotes are skipped, the outer array is level 1, and the eighth bracket of the inner run, at
    // column 17, opens level 9.
    limits.maxDepth = 8;
    for (const auto& c : cases) {
        JsonError error;
        EXPECT_FALSE(parseJson(c.text, error, limits).has_value()) << c.what;
        EXPECT_EQ(error.line, c.line) << c.what;
        EXPECT_EQ(error.column, c.column) << c.what;
        EXPECT_NE(error.what.find(c.message), std::string::npos) << c.what << ": " << error.what;
    }
}

// The accepted text sits exactly on both limits: it is 32 bytes long, and the object with its two
// nested arrays makes three levels. Turning either limit into an exclusive one would fail here.
TEST(JsonFileTest, AcceptsWhatTheLimitsAllowAndRefusesALongerText) {
    JsonLimits limits;
    limits.maxDepth = 3;
    limits.maxBytes = 32;
    JsonError error;
    const auto doc = parseJson(R"({"a": [[1.5e300, -2]], "b": "x"})", error, limits);
    ASSERT_TRUE(doc.has_value()) << error.text();
    EXPECT_EQ((*doc)["a"][0][1], -2);
    // Blanks before a number are valid JSON, so the size, 33 + 1 = 34 bytes, is the one reason to
    // refuse this text.
    EXPECT_FALSE(parseJson(std::string(33, ' ') + "1", error, limits).has_value());
    EXPECT_NE(error.what.find("34 bytes, over the limit of 32"), std::string::npos) << error.what;
}

TEST(JsonFileTest, TheLoggedLineNamesModuleFileAndPlaceAndStaysOneLine) {
    Log log;
    LogCapture captured(log);
    // Bytes from the file (a control byte, broken UTF-8) must not reach the log as they are.
    EXPECT_FALSE(parseJson("{\"k\x01\xff\": tru\n}", "SCENE", "bad\nname.json", log).has_value());
    const auto lines = captured.lines();
    ASSERT_EQ(lines.size(), 1u);
    // Finding the prefix at position 0 makes this a starts-with test. The newline in the file name
    // has to appear as a backslash and an n.
    EXPECT_EQ(lines[0].text.rfind("SCENE: bad\\nname.json:1:", 0), 0u) << lines[0].text;
    for (const char ch : lines[0].text) {
        // Plain char may be signed, which would turn 0xff into -1 and let it pass the upper check,
        // so both comparisons use the unsigned value. The lower bound also rules out a raw
        // newline.
        EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << lines[0].text;
        EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << lines[0].text;  // all escaped, none left raw
    }
}

// escapeText leaves quotes and backslashes alone, while quoteText escapes them too and wraps the
// result in quotes. Well-formed multi-byte characters pass through unchanged. In a malformed
// sequence every byte gets its own \x escape, as with the three bytes of the surrogate.
TEST(TextEscapeTest, ControlBytesAndBrokenUtf8AreEscapedGoodTextIsKept) {
    const struct {
        std::string raw, escaped, quoted;
    } cases[] = {
        {"plain key", "plain key", "\"plain key\""},
        {"two\nlines\ttab\r", "two\\nlines\\ttab\\r", "\"two\\nlines\\ttab\\r\""},
        {"bell\x07 del\x7f", "bell\\x07 del\\x7f", "\"bell\\x07 del\\x7f\""},
        {"pavouk \xc5\xbe\xc3\xadv\xc3\xbd \xf0\x9f\x95\xb7",
         "pavouk \xc5\xbe\xc3\xadv\xc3\xbd \xf0\x9f\x95\xb7",
         "\"pavouk \xc5\xbe\xc3\xadv\xc3\xbd \xf0\x9f\x95\xb7\""},
        {"cut \xc5", "cut \\xc5", "\"cut \\xc5\""},
        {"overlong \xc0\xaf, surrogate \xed\xa0\x80", "overlong \\xc0\\xaf, surrogate \\xed\\xa0\\x80",
         "\"overlong \\xc0\\xaf, surrogate \\xed\\xa0\\x80\""},
        {"say \"hi\" \\", "say \"hi\" \\", "\"say \\\"hi\\\" \\\\\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapeText(c.raw), c.escaped);
        EXPECT_EQ(quoteText(c.raw), c.quoted);
    }
}

TEST(ContentPathTest, NothingOutsideTheRootIsReadLinksIncluded) {
    testing::TempDir dir("pavouk-content");
    const auto root = dir / "content";
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(dir / "private");
    testing::writeText(root / "scenes" / "a.json", "{}");
    testing::writeText(dir / "private" / "secret.json", "{}");
    // The link itself lies under the root but its target doesn't, so comparing the spelled path
    // alone would let it through.
    std::filesystem::create_symlink(dir / "private" / "secret.json", root / "scenes" / "leak.json");
    // Here the link is a folder in the middle of the path, and the file at its end is an ordinary
    // one.
    std::filesystem::create_directory_symlink(dir / "private", root / "elsewhere");
    std::filesystem::create_symlink(root / "scenes" / "a.json", root / "alias.json");
    const Content content(root);
    const struct {
        const char* path;
        bool readable;
    } cases[] = {
        {"scenes/a.json", true},
        {"alias.json", true},  // a link that stays inside is fine
        {"scenes/leak.json", false},
        {"elsewhere/secret.json", false},
        {"../private/secret.json", false},
        {"scenes/../../private/secret.json", false},
        {"", false},
    };
    for (const auto& c : cases) {
        Log log;
        LogCapture captured(log);
        EXPECT_EQ(content.resolve(c.path).has_value(), c.readable) << c.path;
        EXPECT_EQ(content.readText(c.path, log).has_value(), c.readable) << c.path;
        // resolve isn't given the log, so the single error expected for a refused path comes from
        // readText.
        EXPECT_EQ(captured.count(LogLevel::Error), c.readable ? 0u : 1u) << c.path;
    }
    // Joining an absolute path to a root with the filesystem library's / drops the root, so
    // absolute paths need their own refusal.
    EXPECT_FALSE(content.resolve((dir / "private" / "secret.json").string()).has_value());
    // The root doesn't count as being inside itself.
    EXPECT_FALSE(pathInside(root, root));
    // Dots are folded before comparing, and the folders named here need not exist: x was not
    // created.
    EXPECT_TRUE(pathInside(root / ".", root / "x" / ".." / "y"));
    EXPECT_FALSE(pathInside(root, dir / "contentx" / "y"));  // a name that merely starts the same
}

}  // namespace
}  // namespace pavouk
