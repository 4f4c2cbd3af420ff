// Reading clip files: what a good file gives, and what a bad one says.
#include <gtest/gtest.h>

#include "anim/clip_file.h"
#include "core/log.h"

namespace pavouk::testing {
namespace {

TEST(ClipFile, ReadsClipsTracksAndEvents) {
    // The log is declared before its capture, so it outlives it: locals are destroyed in reverse
    // order.
    Log log;
    LogCapture captured(log);
    // The events are deliberately out of time order and carry a string, an integer and a fraction
    // as arguments. The first rotation key is a quaternion of length 2, and the first clip leaves
    // out "length" while the second gives it.
    const auto set = parseClipFile(R"({ "clips": [
      { "name": "walk", "wrapMode": "Loop", "additive": true, "tracks": [
          { "path": "Body", "interpolation": "step", "position": [[0, [0, 0, 0]], [0.8, [0, 1, 0]]] },
          { "path": "LegL1/Upper", "rotation": [[0, [0, 0, 0, 2]], [0.4, [0, 0, 0, 1]]], "scale": [[0, [1, 1, 1]]] } ],
        "events": [ { "time": 0.6, "function": "Step", "argument": "left" },
                    { "time": 0.2, "function": "Step", "argument": 3 },
                    { "time": 0.4, "function": "Bite", "argument": 2.5 } ] },
      { "name": "pose", "length": 2, "tracks": [ { "path": "", "position": [[0, [1, 2, 3]]] } ] } ] })",
                                   "anims/spider.json", log);
    ASSERT_TRUE(set.has_value());
    EXPECT_TRUE(captured.lines().empty());
    // The size is asserted, not just expected, because the lines below index the set and would
    // read past its end if a clip were missing.
    ASSERT_EQ(set->size(), 2u);
    const AnimationClip& walk = *(*set)[0];
    EXPECT_EQ(walk.name, "walk");
    EXPECT_EQ(walk.source, "anims/spider.json");
    // The last keys of the two tracks lie at 0.8 and 0.4 s; the later one decides.
    EXPECT_FLOAT_EQ(walk.length, 0.8f) << "without \"length\" a clip lasts to its last key";
    EXPECT_EQ(walk.wrapMode, WrapMode::Loop);
    EXPECT_TRUE(walk.additive);
    EXPECT_EQ(walk.tracks[0].position.interpolation, Interpolation::Step);
    // [0, 0, 0, 2] divided by its length 2 is [0, 0, 0, 1], the identity.
    EXPECT_EQ(walk.tracks[1].rotation.quats[0], identityRotation()) << "quaternions are normalised";
    ASSERT_EQ(walk.events.size(), 3u);
    EXPECT_FLOAT_EQ(walk.events[0].time, 0.2f) << "events are sorted by time";
    // Sorting moves each argument with its event: 3 belongs to 0.2 s, 2.5 to 0.4 s and "left" to
    // 0.6 s. Each also keeps its JSON type, so 3 arrives as an integer and 2.5 as a float.
    EXPECT_EQ(walk.events[0].argument, Value(3));
    EXPECT_EQ(walk.events[1].argument, Value(2.5f));
    EXPECT_EQ(walk.events[2].argument, Value(std::string("left")));
    EXPECT_EQ(walk.events[2].operation, Name("Step"));
    const AnimationClip& pose = *(*set)[1];
    EXPECT_EQ(pose.wrapMode, WrapMode::Default);
    EXPECT_EQ(pose.tracks[0].path, "") << "an empty path is the playing object";
}

TEST(ClipFile, WarnsAboutUnknownFieldsAndUnreachableKeys) {
    Log log;
    LogCapture captured(log);
    const auto set = parseClipFile(
        R"({ "clips": [ { "name": "a", "length": 1, "speed": 2, "tracks": [ { "path": "X", "position": [[2, [0, 0, 0]]] } ] } ] })",
        "a.json", log);
    // Both findings are warnings, so the file still loads. The field "speed" belongs to controller
    // states, not to clips, and the key at 2 s lies beyond the stated length of 1 s.
    ASSERT_TRUE(set.has_value());
    EXPECT_TRUE(captured.contains("ANIM: a.json: /clips/0/speed: unknown field, ignored"));
    EXPECT_TRUE(
        captured.contains("ANIM: a.json: /clips/0/length: keys after 1 s (up to 2 s) are never reached"));
    EXPECT_EQ(captured.count(LogLevel::Error), 0u);
}

TEST(ClipFile, BadFilesNameTheFileAndThePlace) {
    // The brackets balance, so this is valid JSON and only its depth of 40 can be at fault.
    const std::string deep = std::string(40, '[') + std::string(40, ']');
    // Each text holds a single mistake, paired with a part of the message it must produce. Places
    // are given as a path of field names and indexes from 0: position/1/0 is the time of the
    // second key and position/0/1 the value of the first. Only broken JSON is reported by line and
    // column instead. A new case should likewise have one fault, since the loop accepts exactly
    // one error per text.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"{", "anims/bad.json:1:2: not valid JSON"},
        {deep, "nested deeper than 32 levels"},
        {"[]", "/: expected an object, found an array"},
        {R"({"clips": 3})", "/clips: expected an array, found a number"},
        {R"({"clips": [{"length": 1}]})", "/clips/0: a clip needs \"name\""},
        {R"({"clips": [{"name": "a", "length": -1}]})",
         "/clips/0/length: the length must be above 0 seconds"},
        {R"({"clips": [{"name": "a"}]})", "/clips/0: the clip has no length"},
        {R"({"clips": [{"name": "a", "length": 1, "wrapMode": "Bounce"}]})",
         "/clips/0/wrapMode: unknown wrap mode \"Bounce\""},
        {R"({"clips": [{"name": "a", "length": 1, "tracks": [{"position": [[0, [0, 0, 0]]]}]}]})",
         "/clips/0/tracks/0: a track needs \"path\""},
        {R"({"clips": [{"name": "a", "length": 1, "tracks": [{"path": "Leg//Foot", "position": [[0, [0, 0, 0]]]}]}]})",
         "/clips/0/tracks/0/path: \"Leg//Foot\" is not a path"},
        {R"({"clips": [{"name": "a", "length": 1, "tracks": [{"path": "X"}]}]})",
         "/clips/0/tracks/0: a track needs \"position\", \"rotation\" or \"scale\" keys"},
        {R"({"clips": [{"name": "a", "tracks": [{"path": "X", "position": [[1, [0, 0, 0]], [0.5, [0, 0, 0]]]}]}]})",
         "/clips/0/tracks/0/position/1/0: key times must not go backwards"},
        {R"({"clips": [{"name": "a", "tracks": [{"path": "X", "position": [[1, [0, 0]]]}]}]})",
         "/clips/0/tracks/0/position/0/1: expected 3 numbers [x, y, z]"},
        {R"({"clips": [{"name": "a", "tracks": [{"path": "X", "position": [[1, [0, "up", 0]]]}]}]})",
         "/clips/0/tracks/0/position/0/1/1: expected a number, found a string"},
        {R"({"clips": [{"name": "a", "tracks": [{"path": "X", "position": [1]}]}]})",
         "/clips/0/tracks/0/position/0: expected a key [time, value]"},
        {R"({"clips": [{"name": "a", "tracks": [{"path": "X", "rotation": [[0, [0, 0, 0]], [1, [0, 0, 0, 1]]]}]}]})",
         "/clips/0/tracks/0/rotation/1/1: all keys of a rotation must be Euler angles or all quaternions"},
        {R"({"clips": [{"name": "a", "tracks": [{"path": "X", "rotation": [[1, [0, 0, 0, 0]]]}]}]})",
         "/clips/0/tracks/0/rotation/0/1: a quaternion of length 0 is no rotation"},
        {R"({"clips": [{"name": "a", "tracks": [{"path": "X", "interpolation": "cubic", "scale": [[1, [1, 1, 1]]]}]}]})",
         "/clips/0/tracks/0/interpolation: unknown interpolation \"cubic\""},
        {R"({"clips": [{"name": "a", "length": 1, "events": [{"time": 2, "function": "Bite"}]}]})",
         "/clips/0/events/0/time: the event lies outside the clip"},
        {R"({"clips": [{"name": "a", "length": 1, "events": [{"time": 0.5}]}]})",
         "/clips/0/events/0: an event needs \"function\""},
        {R"({"clips": [{"name": "a", "length": 1}, {"name": "a", "length": 2}]})",
         "/clips/1/name: a second clip named \"a\""},
    };
    for (const auto& c : cases) {
        // A new log for each case keeps the count below from including errors of earlier cases.
        Log log;
        LogCapture captured(log);
        EXPECT_FALSE(parseClipFile(c.text, "anims/bad.json", log).has_value()) << c.text;
        // Exactly one error means that a fault brings no follow-up messages. It is an assertion
        // because back() below must not be called on an empty list; a failure therefore ends the
        // whole test, and the cases after it are not run.
        ASSERT_EQ(captured.count(LogLevel::Error), 1u) << c.text;
        const std::string line = captured.lines().back().text;
        // The prefix stops at the colon after the file name, because what follows differs: line
        // and column directly for broken JSON, a space and a path for the rest.
        EXPECT_NE(line.find("ANIM: anims/bad.json:"), std::string::npos) << line;
        // Only a part of the line is compared, so the wording around it may change without
        // breaking the case.
        EXPECT_NE(line.find(c.message), std::string::npos) << "wanted \"" << c.message << "\" in: " << line;
    }
}

}  // namespace
}  // namespace pavouk::testing
