// The recording file: everything a run starts from and every event kind come back exactly as written,
// and files that cannot be trusted are refused with the reason.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "input/input_recording.h"

namespace pavouk {
namespace {

// The defaults leave fields an event kind does not use at zero, and the round trip test compares
// those fields too.
InputEvent ev(InputEventKind kind, std::string name, Vec2 position = {0, 0}, Vec2 delta = {0, 0},
              float value = 0, int id = 0) {
    InputEvent e;
    e.kind = kind;
    e.name = std::move(name);
    e.position = position;
    e.delta = delta;
    e.value = value;
    e.id = id;
    return e;
}

InputRecording sample() {
    // Events sit in frames 0, 2 and 4, so frames 1 and 3 must come back empty and in place. Other
    // tests edit this sample's text or members and expect exact positions in the errors, so a
    // change here can shift their expected paths.
    InputRecording r;
    r.gameVersion = "1.2.3";
    r.build = "Debug with sanitizers, GNU 12.2.0";
    r.contentFingerprint = "0123456789abcdef";
    // This is 2^64 - 1, which a double cannot hold, so a seed that passed through floating point
    // would come back different.
    r.seed = 18446744073709551615ull;  // the largest seed survives the trip
    r.scene = "Hra 2";
    r.width = 800;
    r.height = 600;
    // Entries marked false carry their number in the third member, those marked true in the
    // fourth. The last value is the smallest normal float, which is lost if too few digits are
    // written.
    r.settings = {{"level", false, -3, 0}, {"xp", true, 0, 2500.5f}, {"tiny", true, 0, 1.17549435e-38f}};
    r.bindings = R"({"version": 1, "axes": [], "buttons": []})";
    r.frames.resize(5);
    // Two runs of equal times, frames 0 to 2 and 3 to 4. The file stores one pair per run, the
    // first frame and the seconds, so the error paths further down count runs and not frames.
    for (std::size_t i = 0; i < r.frames.size(); ++i) r.frames[i].seconds = i < 3 ? 1.0f / 60 : 0.0333333f;
    r.frames[0].events = {ev(InputEventKind::Press, "w"),
                          ev(InputEventKind::VirtualAxis, "Mouse X", {}, {}, 0.1f)};
    r.frames[2].events = {ev(InputEventKind::PointerMove, "", {640.5f, 360}, {-3, 7}),
                          ev(InputEventKind::Wheel, "", {}, {}, -1),
                          ev(InputEventKind::PadAxis, "pad leftx", {}, {}, -0.70710677f, 2),
                          ev(InputEventKind::TouchDown, "", {10, 20}, {}, 0, 4),
                          ev(InputEventKind::TouchMove, "", {11, 21}, {}, 0, 4),
                          ev(InputEventKind::TouchUp, "", {12, 22}, {}, 0, 4),
                          ev(InputEventKind::VirtualPress, "Shoot"),
                          ev(InputEventKind::VirtualRelease, "Shoot"),
                          ev(InputEventKind::Release, "w")};
    r.frames[4].events = {ev(InputEventKind::Quit, "")};
    r.hashEvery = 2;
    // The first hash has its top bit set, beyond a signed 64-bit number, and the second is almost
    // all zeros.
    r.hashes = {0xfedcba9876543210ull, 1};
    return r;
}

TEST(InputRecording, EverythingComesBackAsRecorded) {
    const InputRecording in = sample();
    std::string error;
    const std::optional<InputRecording> out = parseRecording(formatRecording(in), error);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(out->gameVersion, in.gameVersion);
    EXPECT_EQ(out->build, in.build);
    EXPECT_EQ(out->contentFingerprint, in.contentFingerprint);
    EXPECT_EQ(out->seed, in.seed);
    EXPECT_EQ(out->scene, in.scene);
    EXPECT_EQ(out->width, 800);
    EXPECT_EQ(out->height, 600);
    EXPECT_EQ(out->settings, in.settings);
    EXPECT_EQ(out->hashEvery, 2);
    EXPECT_EQ(out->hashes, in.hashes);
    ASSERT_EQ(out->frames.size(), in.frames.size());
    for (std::size_t f = 0; f < in.frames.size(); ++f) {
        // Bit for bit: a replay hands the world exactly these frame times.
        EXPECT_EQ(out->frames[f].seconds, in.frames[f].seconds) << f;
        ASSERT_EQ(out->frames[f].events.size(), in.frames[f].events.size()) << f;
        for (std::size_t i = 0; i < in.frames[f].events.size(); ++i) {
            const InputEvent& a = in.frames[f].events[i];
            const InputEvent& b = out->frames[f].events[i];
            EXPECT_EQ(b.kind, a.kind) << f << "/" << i;
            EXPECT_EQ(b.name, a.name);
            EXPECT_EQ(b.position, a.position);
            EXPECT_EQ(b.delta, a.delta);
            EXPECT_EQ(b.value, a.value);
            EXPECT_EQ(b.id, a.id);
        }
    }
    // The start scene may be the build's first.
    InputRecording first = sample();
    // No scene must come back as an empty optional, which differs from a scene whose name is an
    // empty string.
    first.scene.reset();
    const std::optional<InputRecording> back = parseRecording(formatRecording(first), error);
    ASSERT_TRUE(back) << error;
    EXPECT_FALSE(back->scene);
}

TEST(InputRecording, AReplaySourceGivesEachFramesEventsAtItsPoll) {
    // The replay counts its own polls and ignores the frame number it is handed, so starting at
    // 100 still gives recorded frame 0.
    ReplayInput replay(sample().frames);
    std::vector<InputEvent> out;
    replay.poll(100, out);  // its own first poll, whatever the service's frame number
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].name, "Mouse X");
    out.clear();
    replay.poll(101, out);
    EXPECT_TRUE(out.empty());
    // out is not cleared between these three polls: frame 2 adds nine events, frame 3 none and
    // frame 4 the Quit, ten in all.
    for (int i = 0; i < 3; ++i) replay.poll(102 + i, out);
    ASSERT_EQ(out.size(), 10u);
    EXPECT_EQ(out.back().kind, InputEventKind::Quit);
    out.clear();
    replay.poll(105, out);  // past the end: nothing more
    EXPECT_TRUE(out.empty());
    // The count is of polls, 1 + 1 + 3 + 1 = 6, and so goes past the five recorded frames.
    EXPECT_EQ(replay.played(), 6);
}

/// Replaces the first `from` in `text` by `to`.
std::string edited(std::string text, const std::string& from, const std::string& to) {
    // Text that is not found fails the test here. Otherwise the unchanged recording would parse
    // and the case would seem to show a fault in the parser.
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(InputRecording, FilesThatCannotBeTrustedAreRefusedWithTheReason) {
    const std::string good = formatRecording(sample());
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    // The order of the parser's checks matters to these cases. Editing the version also breaks the
    // checksum, yet the version is the expected reason, so it has to be looked at first. The edits
    // that expect "altered" keep the text valid JSON with plausible values, so only the checksum
    // can give them away.
    const Case cases[] = {
        {"empty", "", "cut short or damaged"},
        {"cut short", good.substr(0, good.size() - 10), "cut short or damaged"},
        {"cut to the header", good.substr(0, good.find("\"events\"")), "cut short or damaged"},
        {"not a recording", R"({"format": "something else"})", "not a recording"},
        {"a list", "[1, 2]", "cut short or damaged"},
        {"a later version", edited(good, "\"version\": 2", "\"version\": 3"), "format version 3"},
        {"an earlier version", edited(good, "\"version\": 2", "\"version\": 0"), "format version 0"},
        {"no version", edited(good, "\"version\": 2", "\"versio\": 2"), "format version (none)"},
        {"an event changed", edited(good, "\"w\"", "\"s\""), "altered"},
        {"a hash changed", edited(good, "fedcba9876543210", "fedcba9876543211"), "altered"},
        {"the seed changed", edited(good, "18446744073709551615", "18446744073709551614"), "altered"},
        {"no checksum", edited(good, "\"checksum\"", "\"checksun\""), "altered"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseRecording(c.text, error)) << c.what;
        // The reason is matched as a part of the message, which leaves room for other wording
        // around it.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(InputRecording, AVersionOneFileIsStillReadWithoutItsBuild) {
    // As the game wrote it before recordings named the kind of build that made them.
    const std::string v1 =
        R"({"bindings": {"axes": [], "buttons": [], "version": 1}, "checksum": "4ea837b6da6e743e", )"
        R"("content": "0123456789abcdef", "events": [], "format": "pavouk input recording", "frameCount": 1, )"
        R"("game": "1.2.3", "hashes": {"every": 1, "values": ["00000000000000ff"]}, "scene": null, )"
        R"("screen": [800, 600], "seconds": [[0, 0.5]], "seed": 7, "settings": [], "version": 1})";
    std::string error;
    const std::optional<InputRecording> rec = parseRecording(v1, error);
    ASSERT_TRUE(rec) << error;
    // The text has no "build" member, which gives an empty string and not an error. Its one pair
    // [0, 0.5] with a frameCount of 1 becomes a single frame of half a second, and the sixteen
    // digits 00000000000000ff become 255.
    EXPECT_EQ(rec->build, "");
    EXPECT_EQ(rec->gameVersion, "1.2.3");
    ASSERT_EQ(rec->frames.size(), 1u);
    EXPECT_EQ(rec->frames[0].seconds, 0.5f);
    EXPECT_EQ(rec->hashes, std::vector<std::uint64_t>{0xff});
}

TEST(InputRecording, MalformedMembersAreNamedByTheirPath) {
    // Consistent (checksummed) files written by a faulty recorder.
    struct Case {
        const char* what;
        // Applied to the recording before it is formatted, so the checksum covers the bad value
        // and only the check of that member can refuse it.
        std::function<void(InputRecording&)> change;
        const char* path;
    };
    // Worked paths: frame 3 starts the second run of times, so its seconds are seconds[1][1].
    // Events are numbered through the whole file, two from frame 0 and then those of frame 2, so
    // events[1] of frame 2 is events[3]. With a hash every 2 frames, 5 frames have room for two
    // hashes and the third is refused.
    const Case cases[] = {
        {"a frame time above a second", [](InputRecording& r) { r.frames[3].seconds = 2; }, "seconds[1][1]"},
        {"a negative frame time", [](InputRecording& r) { r.frames[0].seconds = -1; }, "seconds[0][1]"},
        {"an endless value", [](InputRecording& r) { r.frames[2].events[1].value = INFINITY; },
         "events[3][7]"},
        {"more hashes than frames", [](InputRecording& r) { r.hashes.push_back(3); }, "hashes.values"},
        {"hashes without a spacing", [](InputRecording& r) { r.hashEvery = 0; }, "hashes.values"},
        {"a tiny screen", [](InputRecording& r) { r.width = 10; }, "screen"},
    };
    for (const Case& c : cases) {
        // A fresh sample for each case keeps the changes from adding up; otherwise the first bad
        // member could hide the next.
        InputRecording r = sample();
        c.change(r);
        std::string error;
        EXPECT_FALSE(parseRecording(formatRecording(r), error)) << c.what;
        EXPECT_NE(error.find(c.path), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
}  // namespace pavouk
