/*
 * Runs saving and loading of input bindings against a real temporary directory. Each test puts raw
 * text or a saved InputBindings at the one path that bindingsFile() gives for that directory,
 * loads it, and compares the result with the defaults or with what was saved. The log is captured
 * alongside, which separates a silent fall back to defaults from a reported one. Rejected files
 * are then found again by the name prefix they get when moved.
 */
#include "input/bindings_file.h"

#include <gtest/gtest.h>

#include "core/log.h"
#include "temp_dir.h"

namespace pavouk::input_test {
namespace {

// Members are built in this order and depend on it: the capture attaches to log, and file is
// derived from dir.
struct BindingsFile : ::testing::Test {
    Log log;
    LogCapture captured{log};
    TempDir dir;
    std::filesystem::path file = bindingsFile(dir.path());

    // Directory iteration has no fixed order, so callers may rely on the number of paths and their
    // contents, not on which comes first.
    std::vector<std::filesystem::path> setAside() const {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().starts_with("bindings.json.bad-")) out.push_back(e.path());
        return out;
    }
};

TEST_F(BindingsFile, MissingFileGivesDefaultsAndLogsNothing) {
    EXPECT_EQ(loadBindings(file, log), InputBindings::defaults());
    EXPECT_EQ(captured.count(LogLevel::Error), 0u);
}

TEST_F(BindingsFile, PlayersChangesSurviveSaveAndLoad) {
    InputBindings b = InputBindings::defaults();
    ASSERT_TRUE(b.rebindButton("Jump", {"j", "pad b"}));
    AxisBinding turn;
    turn.name = "Turn";
    turn.positive = {"e"};
    turn.analog = {{"pad rightx", 2.5f}};
    turn.deadZone = 0.3f;
    turn.snap = false;
    b.setAxis(turn);
    ASSERT_TRUE(saveBindings(file, b, log));
    const InputBindings loaded = loadBindings(file, log);
    EXPECT_EQ(loaded, b);
    EXPECT_EQ(loaded.findButton("Jump")->inputs, (std::vector<std::string>{"j", "pad b"}));
    // Nothing with the added .tmp suffix may stay beside the file after a successful save.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

TEST_F(BindingsFile, OlderFileGainsNewActionsFromDefaults) {
    // Jump reads back as just "k": a list in the file replaces the default inputs of that action
    // instead of adding to them.
    writeText(file, R"({"version": 1, "buttons": [{"name": "Jump", "inputs": ["k"]}]})");
    const InputBindings loaded = loadBindings(file, log);
    EXPECT_EQ(loaded.findButton("Jump")->inputs, std::vector<std::string>{"k"});
    ASSERT_NE(loaded.findAxis("Horizontal"), nullptr);
    ASSERT_NE(loaded.findButton("Shoot"), nullptr);
}

TEST_F(BindingsFile, BadFilesAreMovedAsideWithTheReason) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"{not json", "not valid JSON"},
        {"[1, 2]", "$: expected an object"},
        {R"({"version": 2})", "$.version: expected 1"},
        {R"({"version": 1, "axes": {}})", "$.axes: expected a list"},
        {R"({"version": 1, "axes": [{"positive": ["a"]}]})", "$.axes[0].name: expected the action's name"},
        {R"({"version": 1, "buttons": [{"name": "Jump", "inputs": ["space", "hyperspace"]}]})",
         "$.buttons[0].inputs[1]: expected a key, mouse or pad button name, not \"hyperspace\""},
        {R"({"version": 1, "axes": [{"name": "H", "analog": [{"source": "mouse z"}]}]})",
         "$.axes[0].analog[0].source: expected an analog source name"},
        {R"({"version": 1, "axes": [{"name": "H", "deadZone": 1.5}]})", "$.axes[0].deadZone"},
        {R"({"version": 1, "buttons": [{"name": "Jump", "threshold": "high"}]})",
         "$.buttons[0].threshold: expected a number"},
    };
    for (const auto& c : cases) {
        // Every case starts with an empty directory and log, so the single file and single error
        // counted below can only come from this case.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        captured.clear();
        writeText(file, c.text);
        EXPECT_EQ(loadBindings(file, log), InputBindings::defaults()) << c.text;
        EXPECT_EQ(captured.count(LogLevel::Error, c.reason), 1u) << c.text;
        EXPECT_FALSE(std::filesystem::exists(file)) << "moved away: " << c.text;
        const auto aside = setAside();
        ASSERT_EQ(aside.size(), 1u) << c.text;
        EXPECT_EQ(readText(aside[0]), c.text) << "the player's bytes are kept";
        EXPECT_TRUE(captured.contains(aside[0].string()));
    }
}

TEST_F(BindingsFile, SecondBadFileDoesNotReplaceTheFirst) {
    writeText(file, "first");
    loadBindings(file, log);
    writeText(file, "second");
    loadBindings(file, log);
    const auto aside = setAside();
    ASSERT_EQ(aside.size(), 2u);
    // The order of the two paths is unknown, so the test asks only that their texts differ. That
    // fails if the second move overwrote the first or saved the same text twice.
    EXPECT_NE(readText(aside[0]), readText(aside[1]));
}

TEST_F(BindingsFile, UnwritableDirectoryIsReported) {
    // A regular file in the place of the parent directory makes the save fail even for a user whom
    // permissions would not stop.
    const std::filesystem::path blocked = dir / "blocked";
    writeText(blocked, "a file where a directory should be");
    EXPECT_FALSE(saveBindings(blocked / "bindings.json", InputBindings::defaults(), log));
    EXPECT_EQ(captured.count(LogLevel::Error, "INPUT: cannot write the bindings"), 1u);
}

}  // namespace
}  // namespace pavouk::input_test
