// The executable's deterministic runs: the bot playing level 0 twice from the same seed gives the same
// state hashes, a recorded bot run replays with the same hashes, and a recording that cannot be played
// the same way is refused before the run starts, or stopped at the first frame whose state differs.

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "input/input_recording.h"
#include "run_program.h"
#include "scratch_dir.h"

namespace pavouk {
namespace {

namespace fs = std::filesystem;

using GameRun = testing::ProcessResult;

using testing::readText;
using testing::writeText;

GameRun runGame(std::vector<std::string> args) {
    args.insert(args.begin(), PAVOUK_EXE);
    return testing::runProgram(args);
}

std::vector<std::string> hashLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("frame ")) lines.push_back(line);
    return lines;
}

/// A bot run of level 0, from a fresh store, `frames` long, printing hashes every 60 frames.
std::vector<std::string> botRun(const fs::path& dir, const std::string& name, int frames,
                                std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--headless",
                                  "--bot",
                                  "--seed",
                                  "7",
                                  "--set",
                                  "level=0",
                                  "--scene",
                                  "Hra",
                                  "--frames",
                                  std::to_string(frames),
                                  "--hash-every",
                                  "60",
                                  "--fail-on-error",
                                  "--data-dir",
                                  (dir / (name + "-data")).string(),
                                  "--cache-dir",
                                  (dir / "cache").string(),
                                  "--log",
                                  (dir / (name + ".log")).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const GameRun r = runGame(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return hashLines(r.out);
}

struct ReplayRun : ::testing::Test {
    testing::TempDir dir{"pavouk-replay"};
};

TEST_F(ReplayRun, TheSameSeedGivesTheSameHashesOverTenThousandFrames) {
    // The runs are separate processes: side by side they take the time of one.
    auto second = std::async(std::launch::async, [&] { return botRun(dir.path(), "second", 10000); });
    auto other = std::async(std::launch::async, [&] {
        return botRun(dir.path(), "other", 600, {"--seed", "8"});
    });
    const std::vector<std::string> first = botRun(dir.path(), "first", 10000);
    ASSERT_EQ(first.size(), 10000u / 60);
    EXPECT_EQ(first, second.get());
    // The run did play: the bot finished level 0 and went on.
    EXPECT_NE(readText(dir / "first.log").find("BOT: \"Hra\" level 0: complete"), std::string::npos);
    // Different seeds make different runs, so the hashes do see the game.
    const std::vector<std::string> otherSeed = other.get();
    ASSERT_EQ(otherSeed.size(), 10u);
    EXPECT_NE(otherSeed, std::vector<std::string>(first.begin(), first.begin() + 10));
}

struct Recorded : ReplayRun {
    fs::path file;
    std::vector<std::string> recorded;
    void SetUp() override {
        file = dir / "run.rec";
        recorded = botRun(dir.path(), "recorded", 1500, {"--record", file.string()});
        ASSERT_TRUE(fs::exists(file));
    }
    GameRun replay(const fs::path& recording, std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--headless",
                                      "--replay",
                                      recording.string(),
                                      "--hash-every",
                                      "60",
                                      "--cache-dir",
                                      (dir / "cache").string(),
                                      "--log",
                                      (dir / "replay.log").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return runGame(args);
    }
};

TEST_F(Recorded, ARecordedBotRunReplaysWithTheSameHashes) {
    const GameRun r = replay(file);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(hashLines(r.out), recorded);
    EXPECT_EQ(recorded.size(), 25u);
}

TEST_F(Recorded, RecordingsThatCannotBePlayedAreRefusedBeforeTheRun) {
    const std::string text = readText(file);
    struct Case {
        std::string name;
        std::string text;
        std::string message;
    };
    std::string otherVersion = text;
    otherVersion.replace(otherVersion.find("\"version\": 2"), 12, "\"version\": 3");
    std::string altered = text;
    const std::string event = "\"axis\",\"Vertical\",0.0,0.0,0.0,0.0,";
    const auto value = altered.find(event);
    ASSERT_NE(value, std::string::npos);
    altered.insert(value + event.size(), "1");  // one event's value, changed in place
    // Written by another build of the game, intact.
    std::string error;
    std::optional<InputRecording> older = parseRecording(text, error);
    ASSERT_TRUE(older) << error;
    older->gameVersion = "0.0.1";
    const std::vector<Case> cases{
        {"other-game", formatRecording(*older), "was made by pavouk 0.0.1; this is pavouk"},
        {"truncated", text.substr(0, text.size() / 2), "cut short or damaged"},
        {"other-version", otherVersion, "format version 3; this game plays versions 1 to 2"},
        {"altered", altered, "altered after it was recorded"},
        {"empty", "", "cut short or damaged"},
        {"nested-without-end",
         "{\"format\": \"pavouk input recording\", \"version\": 1, \"deep\": " + std::string(100000, '[') +
             std::string(100000, ']') + "}",
         "nested deeper than 128 levels"},
    };
    for (const Case& c : cases) {
        const fs::path bad = dir / (c.name + ".rec");
        writeText(bad, c.text);
        const GameRun r = replay(bad);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(hashLines(r.out).size(), 0u) << c.name << ": refused before the first frame";
    }
}

TEST_F(Recorded, ARecordingOfOtherContentIsRefused) {
    // The same game with one content file changed.
    const fs::path content = dir / "content";
    fs::copy(PAVOUK_CONTENT_DIR, content, fs::copy_options::recursive);
    std::ofstream(content / "ads.json", std::ios::app) << "\n";
    const GameRun r = replay(file, {"--content", content.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("was made with other content"), std::string::npos) << r.err;
    EXPECT_EQ(hashLines(r.out).size(), 0u);
}

TEST_F(Recorded, ARunThatPartsFromTheRecordingStopsAtTheFirstDifferingFrame) {
    // A recording whose stored hash at frame 600 is not what the game gives there: what a change of
    // the code or of content outside the fingerprint looks like.
    std::string error;
    std::optional<InputRecording> rec = parseRecording(readText(file), error);
    ASSERT_TRUE(rec) << error;
    ASSERT_GE(rec->hashes.size(), 10u);
    rec->hashes[9] ^= 1;
    const std::string thisBuild = rec->build;
    EXPECT_FALSE(thisBuild.empty()) << "the recording names the kind of build that made it";
    // Recorded by this kind of build the line says no more; by another, it says that kind.
    for (const std::string& build : {thisBuild, std::string("MinSizeRel, Other 1.0")}) {
        rec->build = build;
        const fs::path parted = dir / "parted.rec";
        writeText(parted, formatRecording(*rec));
        const GameRun r = replay(parted);
        EXPECT_EQ(r.status, 1);
        const std::string log = readText(dir / "replay.log");
        EXPECT_NE(log.find("REPLAY: at frame 600 the game state differs from the recording"),
                  std::string::npos)
            << log;
        const bool other = build != thisBuild;
        EXPECT_EQ(
            log.find("recorded by a build of another kind (MinSizeRel, Other 1.0; this one is " + thisBuild +
                     "), and a recording is sure to replay exactly only in the kind of build that made it") !=
                std::string::npos,
            other)
            << log;
        EXPECT_EQ(hashLines(r.out), recorded) << "the hashes up to there agree";
    }
}

}  // namespace
}  // namespace pavouk
