/*
 * Checks the command line parser in process, with argument lists in place of a started program. A
 * parse gives back an optional Options and fills an error string through a reference: tests of
 * accepted input look at the fields, tests of refused input at the empty result and the error
 * text. The parse helper leaves out the lookup of stored kinds, so the test of known keys calls
 * parseOptions itself. The last tests hold the documentation against the parser and list the
 * refusals.
 */
#include <gtest/gtest.h>

#include "options.h"

namespace pavouk {
namespace {

// Passes no kind lookup, so the spelling of a --set value alone decides between whole number and
// decimal. Taking a vector by value lets the tests write plain brace lists.
std::optional<Options> parse(std::vector<std::string> args, std::string& error) {
    return parseOptions(args, error);
}

TEST(OptionsTest, ValuesAreParsed) {
    std::string error;
    // One line carries many options at once, to show that none swallows its neighbour. The four
    // --set pairs must add up in the order given, not replace each other, since the checks below
    // go by index.
    auto o = parse({"--headless", "--scene",         "Hra 2",     "--frames",   "300",    "--fixed-dt",
                    "0.02",       "--seed",          "7",         "--data-dir", "/tmp/d", "--set",
                    "level=3",    "--set",           "xp=2500.5", "--set",      "n=-4",   "--set",
                    "big=1e3",    "--fail-on-error", "--size",    "800x600"},
                   error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(*o->scene, "Hra 2");
    EXPECT_EQ(*o->frames, 300);
    // 0.02 has no exact binary form, so this comparison allows for rounding; 2500.5 below is exact
    // in a float and can be compared for equality.
    EXPECT_FLOAT_EQ(o->fixedDt, 0.02f);
    EXPECT_EQ(o->seed, 7u);
    EXPECT_EQ(*o->dataDir, "/tmp/d");
    ASSERT_EQ(o->settings.size(), 4u);
    EXPECT_FALSE(o->settings[0].isFloat);
    EXPECT_EQ(o->settings[0].intValue, 3);
    EXPECT_TRUE(o->settings[1].isFloat);
    EXPECT_EQ(o->settings[1].floatValue, 2500.5f);
    EXPECT_EQ(o->settings[2].intValue, -4);
    EXPECT_TRUE(o->settings[3].isFloat) << "an exponent makes a float";
    EXPECT_EQ(o->width, 800);
    EXPECT_TRUE(o->failOnError);
}

TEST(OptionsTest, SetUsesTheKindOfAKnownKey) {
    // Knows the kind of two keys. Nothing returned means the key is unknown, and then the spelling
    // of the value decides.
    const StoredKindLookup kindOf = [](std::string_view key) -> std::optional<SettingKind> {
        if (key == "xp") return SettingKind::Float;
        if (key == "level") return SettingKind::Int;
        return std::nullopt;
    };
    // The known kind wins over the spelling: xp=3000 becomes a float without a decimal point,
    // while the unknown key gives an int for 3 and a float for 3.0.
    const struct {
        std::string arg;
        bool isFloat;
        float value;
    } typed[] = {
        {"xp=3000", true, 3000.0f}, {"xp=-2", true, -2.0f}, {"xp=2500.5", true, 2500.5f},
        {"level=3", false, 3.0f},   {"other=3", false, 3},  {"other=3.0", true, 3.0f},
    };
    for (const auto& c : typed) {
        std::string error;
        auto o = parseOptions({"--set", c.arg}, error, kindOf);
        ASSERT_TRUE(o) << c.arg << ": " << error;
        ASSERT_EQ(o->settings.size(), 1u);
        EXPECT_EQ(o->settings[0].isFloat, c.isFloat) << c.arg;
        // Reads only the member that belongs to the expected kind, and widens an int to float so
        // that one column of the table serves both.
        EXPECT_EQ(c.isFloat ? o->settings[0].floatValue : static_cast<float>(o->settings[0].intValue),
                  c.value)
            << c.arg;
    }
    // level=1e3 equals 1000, yet it is refused: an exponent makes a decimal, and this key holds
    // whole numbers.
    const std::pair<std::string, std::string> refused[] = {
        {"level=2.5", "--set level: \"2.5\" is not a whole number, and level holds one"},
        {"level=1e3", "is not a whole number"},
        {"xp=lots", "--set xp: \"lots\" is not a number, and xp holds a decimal"},
    };
    for (const auto& [arg, message] : refused) {
        std::string error;
        EXPECT_FALSE(parseOptions({"--set", arg}, error, kindOf)) << arg;
        // A substring match, so a table entry may give just the telling part of the message.
        EXPECT_NE(error.find(message), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(OptionsTest, AiTraceTakesANameFilter) {
    std::string error;
    EXPECT_FALSE(parse({"--headless"}, error)->aiTrace) << "no tracing unless asked";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--ai-trace", "Spider 2", "--headless"}, "Spider 2"}, {{"--ai-trace", ""}, ""},  // every enemy
    };
    for (const auto& [args, filter] : cases) {
        auto o = parse(args, error);
        ASSERT_TRUE(o) << error;
        // Presence is checked apart from content, because an empty filter is a real choice and
        // differs from the option not being given.
        ASSERT_TRUE(o->aiTrace) << args[1];
        EXPECT_EQ(*o->aiTrace, filter);
    }
}

TEST(OptionsTest, LogLevelNamesTheLeastImportantLines) {
    std::string error;
    EXPECT_EQ(parse({}, error)->logLevel, LogLevel::Info);
    const std::pair<const char*, LogLevel> cases[] = {{"debug", LogLevel::Debug},
                                                      {"info", LogLevel::Info},
                                                      {"warning", LogLevel::Warning},
                                                      {"error", LogLevel::Error}};
    for (const auto& [name, level] : cases) {
        auto o = parse({"--log-level", name}, error);
        ASSERT_TRUE(o) << error;
        EXPECT_EQ(o->logLevel, level) << name;
    }
}

TEST(OptionsTest, WindowedAndFullscreenAreAChoiceOnlyWhenGiven) {
    std::string error;
    // The setting has three states: absent, false and true. An absent one must stay
    // distinguishable from --windowed.
    EXPECT_FALSE(parse({"--headless"}, error)->fullscreen) << "neither: the stored choice";
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{"--windowed"}, false},
        {{"--fullscreen"}, true},
        {{"--fullscreen", "--windowed"}, false},  // the last one given
    };
    for (const auto& [args, fullscreen] : cases) {
        auto o = parse(args, error);
        ASSERT_TRUE(o) << error;
        ASSERT_TRUE(o->fullscreen.has_value()) << args.back();
        EXPECT_EQ(*o->fullscreen, fullscreen) << args.back();
    }
}

// The documentation table is what the parser accepts: every option in it is understood, and every
// name the parser understands is in it (an undocumented option is refused as unknown).
TEST(OptionsTest, EveryDocumentedOptionIsParsed) {
    for (const OptionHelp& option : optionHelp()) {
        std::string names(option.names);
        // Splits an entry such as "-a, --all": the comma is at 2, so the first name is "-a" and
        // the search goes on at 4. No further comma is found, the rest is the second name, and
        // npos ends the loop.
        for (std::size_t at = 0; at != std::string::npos;) {
            const std::size_t comma = names.find(", ", at);
            const std::string name = names.substr(at, comma == std::string::npos ? comma : comma - at);
            at = comma == std::string::npos ? comma : comma + 2;
            std::vector<std::string> args{name};
            // "1" does not suit every option (--size wants two numbers), so the result is ignored
            // and only the unknown option message counts as a failure.
            if (!option.value.empty()) args.push_back("1");
            std::string error;
            parse(args, error);
            EXPECT_EQ(error.find("unknown option"), std::string::npos) << name << ": " << error;
            EXPECT_TRUE(isKnownOption(name)) << name;
            const std::string help = usageText();
            // The space or comma after the name keeps a longer option from standing in for a
            // shorter one, as --log-level would for --log.
            const bool listed = help.find(" " + name + " ") != std::string::npos ||
                                help.find(" " + name + ",") != std::string::npos;
            EXPECT_TRUE(listed) << name << " missing from --help";
            EXPECT_NE(optionsMarkdown().find("`" + name), std::string::npos) << name;
        }
    }
    EXPECT_FALSE(isKnownOption("--")) << "a lone dash pair is no option";
    // A prefix of --scene is not taken as an abbreviation.
    EXPECT_FALSE(isKnownOption("--scen"));
}

TEST(OptionsTest, BadOptionsGetOneLine) {
    // Numbers must be used up whole ("10x" fails) and fit their type: 99999999999 is beyond a
    // 32-bit integer, and the twenty nines are beyond a 64-bit one. An option name after
    // --ai-trace is refused, not taken as the filter.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--frobnicate"}, "unknown option \"--frobnicate\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-1"}, "--frames wants a whole number"},
        {{"--frames", "10x"}, "--frames wants a whole number"},
        {{"--fixed-dt", "0"}, "--fixed-dt wants seconds"},
        {{"--fixed-dt", "nan"}, "--fixed-dt wants seconds"},
        {{"--seed", "abc"}, "--seed wants a whole number"},
        {{"--set", "level"}, "--set wants KEY=VALUE"},
        {{"--set", "=3"}, "--set wants KEY=VALUE"},
        {{"--set", "xp=lots"}, "is neither a whole number nor a decimal"},
        {{"--set", "money=99999999999"}, "does not fit a stored whole number"},
        {{"--size", "800"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "10x10"}, "--size wants WIDTHxHEIGHT"},
        {{"--scene", ""}, "--scene needs a scene name"},
        {{"--ai-trace"}, "--ai-trace needs a value"},
        {{"--ai-trace", "--headless"}, "--ai-trace wants part of an enemy's object name"},
        {{"--log-level", "verbose"}, "--log-level wants debug, info, warning or error, got \"verbose\""},
        {{"--log-level", "INFO"}, "--log-level wants debug, info, warning or error"},
        {{"--log-level"}, "--log-level needs a value"},
        {{"--frames", "99999999999999999999"}, "--frames 99999999999999999999 is too large"},
        {{"--screenshot", "shot.png"}, "--screenshot needs --frames N"},
    };
    for (const auto& [args, message] : cases) {
        std::string error;
        EXPECT_FALSE(parse(args, error)) << args[0];
        EXPECT_NE(error.find(message), std::string::npos) << error;
        // The message must hold no line break, as the program reports a bad option in a single
        // line.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace pavouk
