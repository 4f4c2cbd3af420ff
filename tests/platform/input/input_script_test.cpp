/*
 * Checks the reader of JSON input scripts and the ScriptedInput it fills, by playing the result
 * through a running world. A good script is parsed into the source the fixture has already added
 * to its service; each step() then plays one frame, and the service must show what was planned for
 * it. Bad scripts go into a source of their own, whose last frame tells whether anything was
 * added. Loading from disk is tested apart, for its log messages and null result.
 */
#include "input/input_script_file.h"

#include <gtest/gtest.h>

#include "input_fixture.h"
#include "temp_dir.h"

namespace pavouk::input_test {
namespace {

struct ScriptFile : InputFixture {
    TempDir dir;
};

TEST_F(ScriptFile, EventsArriveAtTheirFrames) {
    // The list is not sorted by frame: the keyUp for frame 2 stands before the events of frame 1,
    // and the frame number alone decides when each plays.
    const char* text = R"({"events": [
        {"frame": 0, "do": "keyDown", "key": "w"},
        {"frame": 2, "do": "keyUp", "key": "w"},
        {"frame": 1, "do": "click", "x": 640, "y": 360},
        {"frame": 1, "do": "buttonDown", "button": "Jump"},
        {"frame": 3, "do": "swipe", "finger": 2, "from": [100, 100], "to": [140, 100], "frames": 2},
        {"frame": 3, "do": "axis", "axis": "Vertical", "value": -0.5},
        {"frame": 4, "do": "padAxis", "axis": "pad leftx", "value": 1},
        {"frame": 7, "do": "quit"}]})";
    std::string error;
    ASSERT_TRUE(parseInputScript(text, script, error)) << error;
    step();  // 0
    EXPECT_TRUE(input.getKeyDown("w"));
    step();  // 1
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_EQ(input.pointerPosition(), Vec2(640, 360));
    EXPECT_TRUE(input.getButtonDown("Jump"));
    step();  // 2
    EXPECT_TRUE(input.getKeyUp("w"));
    // The click written for frame 1 spans two frames, with its release falling on frame 2.
    EXPECT_TRUE(input.pointerReleased());
    step();  // 3
    // The swipe runs from x 100 at frame 3 through 120 at frame 4 to 140 at frame 5, and lifts at
    // frame 6. The earlier mouse click leaves no touch behind, so the finger is the only entry.
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(input.getAxisRaw("Vertical"), -0.5f);
    step();  // 4
    EXPECT_EQ(input.touches()[0].position, Vec2(120, 100));
    // The script moved "pad leftx", not this axis; the value arrives through the default binding.
    // "Vertical" above was set directly by name.
    EXPECT_FLOAT_EQ(input.getAxisRaw("Horizontal"), 1);
    step();  // 5
    step();  // 6: lifted where it ended
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(input.touches()[0].position, Vec2(140, 100));
    EXPECT_FALSE(input.quitRequested());
    step();  // 7
    EXPECT_TRUE(input.quitRequested());
    EXPECT_TRUE(script.finished());
}

TEST_F(ScriptFile, BadScriptsNameThePlaceAndAddNothing) {
    // Each error starts with the path of the bad member. In the case with "fly" the first event is
    // valid and still must not be added, so a script is taken whole or not at all. 1e30 fits a
    // float, so the last case shows that the value is limited in size as well as finite.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"[", "not valid JSON"},
        {R"({"steps": []})", "$: expected an object with a list \"events\""},
        {R"({"events": [{"do": "quit"}]})", "$.events[0].frame: expected a whole number"},
        {R"({"events": [{"frame": -1, "do": "quit"}]})", "$.events[0].frame: expected a whole number from 0"},
        {R"({"events": [{"frame": 0, "do": "quit"}, {"frame": 1, "do": "fly"}]})",
         "$.events[1].do: expected one of"},
        {R"({"events": [{"frame": 0, "do": "keyDown", "key": "warp"}]})",
         "$.events[0].key: expected a key, mouse or pad button name, not \"warp\""},
        {R"({"events": [{"frame": 0, "do": "click", "x": 1}]})", "$.events[0].y: expected a number"},
        {R"({"events": [{"frame": 0, "do": "drag", "from": [0, 0], "to": [1], "frames": 3}]})",
         "$.events[0].to: expected [x, y]"},
        {R"({"events": [{"frame": 0, "do": "swipe", "finger": 1, "from": [0, 0], "to": [1, 1], "frames": 0}]})",
         "$.events[0].frames: expected a whole number from 1"},
        {R"({"events": [{"frame": 0, "do": "padAxis", "axis": "Horizontal", "value": 1}]})",
         "$.events[0].axis: expected a gamepad axis"},
        {R"({"events": [{"frame": 0, "do": "wheel", "value": 1e30}]})",
         "$.events[0].value: expected a finite"},
    };
    for (const auto& c : cases) {
        ScriptedInput s;
        std::string error;
        EXPECT_FALSE(parseInputScript(c.text, s, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
        // -1 is the last frame of a source without events; 0 would mean that an event had got in.
        EXPECT_EQ(s.lastFrame(), -1) << "nothing added from " << c.text;
    }
}

TEST_F(ScriptFile, LoadingLogsFileAndPlace) {
    const auto file = dir / "bad.json";
    // A tapKey without its key is reported at the member that is absent, $.events[0].key.
    writeText(file, R"({"events": [{"frame": 0, "do": "tapKey"}]})");
    EXPECT_EQ(loadInputScript(file, log), nullptr);
    EXPECT_TRUE(captured.contains(file.string()));
    EXPECT_TRUE(captured.contains("$.events[0].key"));
    EXPECT_EQ(loadInputScript(dir / "missing.json", log), nullptr);
    EXPECT_TRUE(captured.contains("cannot read the input script"));

    writeText(file, R"({"events": [{"frame": 2, "do": "tapKey", "key": "f"}]})");
    auto loaded = loadInputScript(file, log);
    ASSERT_NE(loaded, nullptr);
    // A tap at frame 2 presses there and releases one frame later, which makes 3 the last frame.
    EXPECT_EQ(loaded->lastFrame(), 3);
}

TEST_F(InputFixture, DragMovesEvenlyAndReleasesAfter) {
    script.at(0).drag({0, 0}, {30, 60}, 3);
    // Three frames of movement split (30, 60) into steps of (10, 20). The press is at frame 0, the
    // end is reached at frame 3, and the release at frame 4 repeats that position, so a drop lands
    // where the drag ended.
    const Vec2 positions[] = {{0, 0}, {10, 20}, {20, 40}, {30, 60}, {30, 60}};
    for (int f = 0; f < 5; ++f) {
        step();
        EXPECT_EQ(input.pointerPosition(), positions[f]) << "frame " << f;
        EXPECT_EQ(input.pointerHeld(), f < 4) << "frame " << f;
    }
    EXPECT_TRUE(input.pointerReleased());
}

}  // namespace
}  // namespace pavouk::input_test
