// Runs the real executable headless, as a player's machine or CI would.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "run_program.h"

namespace pavouk {
namespace {

namespace fs = std::filesystem;

using testing::ProcessResult;

std::string slurp(const fs::path& p) {
    return testing::readText(p);
}

// Gives each test its own scratch folder. Runs within one test share it, which is how a later run
// can see what an earlier one stored. scratch must stay declared before dir, which refers to its
// path and is initialised after it.
struct RunTest : ::testing::Test {
    testing::TempDir scratch{"pavouk-run"};
    const fs::path& dir = scratch.path();

    // Puts the executable's path in front as the first argument and hands back the exit status and
    // the captured output. It adds no folders, so tests of the defaults call it directly.
    ProcessResult run(std::vector<std::string> args, const testing::RunOptions& options = {}) {
        args.insert(args.begin(), PAVOUK_EXE);
        return testing::runProgram(std::move(args), options);
    }
    // Only builds the arguments; run() starts the program. Data, cache and log all go below the
    // test's folder, with the caller's options after them.
    std::vector<std::string> headless(std::vector<std::string> extra) {
        std::vector<std::string> a{"--headless",
                                   "--data-dir",
                                   (dir / "data").string(),
                                   "--cache-dir",
                                   (dir / "cache").string(),
                                   "--log",
                                   (dir / "log").string()};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }
};

TEST_F(RunTest, AGameStartedWithoutItsFoldersKeepsOutOfTheHomeFolder) {
    const fs::path home = dir / "home";
    fs::create_directories(home);
    testing::RunOptions options;
    // HOME is set but no XDG variable is. Programs that follow the XDG convention fall back to
    // .cache and .local below HOME when those variables are missing, so these two folders would
    // show a leak.
    options.env = {{"HOME", home.string()}};
    // A level builds its navigation mesh and caches it; the run names no cache, data or log folder.
    ProcessResult r = run({"--headless", "--scene", "Hra", "--frames", "5", "--fail-on-error"}, options);
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* folder : {".cache", ".local"})
        EXPECT_FALSE(fs::exists(home / folder)) << "the run wrote into the home folder's " << folder;

    // Each run has its own scratch folders; a variable the test sets is kept.
    const auto variables = [&](const testing::RunOptions& o) {
        // Lets env print the environment that a child of runProgram receives, then keeps the XDG_
        // lines, split at their first equals sign.
        const std::string out = testing::runProgram({"/usr/bin/env"}, o).out;
        std::map<std::string, std::string> found;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("XDG_"))
                found[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
        return found;
    };
    const auto first = variables({}), second = variables({});
    for (const char* name : {"XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(first.contains(name));
        EXPECT_TRUE(fs::path(first.at(name)).is_absolute()) << first.at(name);
        EXPECT_NE(first.at(name), second.at(name)) << "two runs share a folder";
    }
    testing::RunOptions own;
    own.env = {{"XDG_STATE_HOME", (dir / "state").string()}};
    // A value given by the test wins over the scratch folder that the runner would otherwise
    // choose.
    EXPECT_EQ(variables(own).at("XDG_STATE_HOME"), (dir / "state").string());
}

TEST_F(RunTest, HelpVersionAndBadOptions) {
    ProcessResult help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: pavouk"), std::string::npos);
    ProcessResult version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    // rfind from position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(version.out.rfind("pavouk ", 0), 0u);
    ProcessResult bad = run({"--frames", "many"});
    // Status 2 stands for a refused command line; a run that fails later ends with 1, as the tests
    // below show.
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
}

TEST_F(RunTest, StoredValuesAreSetAndPrinted) {
    ProcessResult r =
        run(headless({"--set", "level=3", "--set", "xp=2500.5", "--set", "Level=1", "--print-settings"}));
    EXPECT_EQ(r.status, 0) << r.err;
    // Keys are case sensitive, so Level and level are two entries. Capitals sort before small
    // letters, as in byte order.
    EXPECT_EQ(r.out, "Level\tint\t1\nlevel\tint\t3\nxp\tfloat\t2500.5\n");
    // A new process with the same data folder, so the values can only come from the disk.
    ProcessResult again = run(headless({"--print-settings"}));
    EXPECT_EQ(again.out, r.out) << "the values were stored";
}

TEST_F(RunTest, SetGivesAKnownKeyItsOwnKindAndRefusesTheWrongOne) {
    // xp is a float however it is written: the menu reads it as one.
    ProcessResult r =
        run(headless({"--set", "xp=3000", "--set", "Xosa=45", "--set", "7=1", "--print-settings"}));
    EXPECT_EQ(r.status, 0) << r.err;
    // Xosa=45 comes out as a float though it is written without a decimal point, because that
    // key's kind is known. The key 7 is not, so its spelling makes it an int.
    EXPECT_EQ(r.out, "7\tint\t1\nXosa\tfloat\t45\nxp\tfloat\t3000\n");
    // Both keys hold whole numbers. One value has a fraction and the other is no number at all,
    // and both get the same kind of message.
    for (const char* wrong : {"level=2.5", "money=lots"}) {
        ProcessResult refused = run(headless({"--set", wrong, "--print-settings"}));
        EXPECT_EQ(refused.status, 2) << wrong;
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
        EXPECT_NE(refused.err.find("is not a whole number"), std::string::npos) << refused.err;
    }
    EXPECT_EQ(run(headless({"--print-settings"})).out, r.out) << "a refused value stores nothing";
}

TEST_F(RunTest, LoadingScreenRunsToTheNextScene) {
    // No scene is named, so the program begins where it does by default; 300 frames must be enough
    // for the load to finish.
    ProcessResult r = run(headless({"--frames", "300", "--fail-on-error"}));
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string log = slurp(dir / "log");
    EXPECT_NE(log.find("info: loading progress: "), std::string::npos) << log;
    EXPECT_NE(log.find("info: load done"), std::string::npos) << log;
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

TEST_F(RunTest, LevelsRunCleanWithTheirSpiders) {
    // Level 0 (Tarantulas) and level 6 (Acid Spiders) in "Hra": half a minute of spiders patrolling,
    // hunting and biting a player who stands still, without a warning or an error.
    for (const char* level : {"0", "6"}) {
        // 1800 frames make half a minute at 60 frames a second.
        ProcessResult r = run(headless({"--set", std::string("level=") + level, "--scene", "Hra", "--frames",
                                        "1800", "--fail-on-error"}));
        EXPECT_EQ(r.status, 0) << "level " << level << ": " << r.err;
        const std::string log = slurp(dir / "log");
        EXPECT_EQ(log.find("error:"), std::string::npos) << log;
        // Starting in the level skips the menu's first run, whose look settings it then reports.
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);)
            if (line.find(" warning: ") != std::string::npos && line.find("look slider") == std::string::npos)
                ADD_FAILURE() << "level " << level << ": " << line;
    }
    // The level's navigation mesh is cached among the rebuildable files, not beside the player's data.
    std::error_code ec;
    // This check alone would pass if the folder were missing, since is_empty then returns false
    // and sets the error code. The next line catches that case.
    EXPECT_FALSE(fs::is_empty(dir / "cache" / "navmesh", ec));
    EXPECT_FALSE(ec) << ec.message();
    for (const auto& e : fs::recursive_directory_iterator(dir / "data"))
        EXPECT_EQ(e.path().filename().string().find("navmesh"), std::string::npos) << e.path();
}

TEST_F(RunTest, LogsGoToTheStateDirectoryAtTheChosenLevel) {
    // Without --log each run writes its own timestamped file in $XDG_STATE_HOME/pavouk, the last five
    // kept; --log-level drops the less important lines from it and from stderr alike.
    testing::RunOptions env;
    env.env = {{"XDG_STATE_HOME", (dir / "state").string()}};
    // Written out here because headless() would add --log, which turns off the log files that this
    // test counts.
    std::vector<std::string> args{
        "--headless", "--data-dir", (dir / "data").string(), "--cache-dir", (dir / "cache").string(),
        "--frames",   "2",          "--fail-on-error"};
    // Six runs, one more than are kept, so the oldest file must have been removed for the count of
    // five below.
    for (int i = 0; i < 6; ++i) {
        ProcessResult r = run(args, env);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    std::vector<fs::path> logs;
    for (const auto& e : fs::directory_iterator(dir / "state" / "pavouk")) logs.push_back(e.path());
    // A directory is listed in no particular order. The timestamps in the names sort as text in
    // order of time, so back() is the newest log.
    std::sort(logs.begin(), logs.end());
    ASSERT_EQ(logs.size(), 5u);
    const std::string last = slurp(logs.back());
    std::istringstream lines(last);
    std::string first;
    std::getline(lines, first);
    // "2026-12-25T18:04:05.123Z info: ..."
    ASSERT_GE(first.size(), 31u) << first;
    EXPECT_EQ(first[4], '-');
    EXPECT_EQ(first[10], 'T');
    // The date takes 10 characters, the T one and the time with milliseconds 12, so the Z is at
    // index 23. "Z info:" ends at 30, and the space after it explains the minimum of 31.
    EXPECT_EQ(first.substr(23, 7), "Z info:") << first;

    // The same command with a higher level, so a missing information line can only be due to that
    // option.
    args.insert(args.end(), {"--log-level", "warning"});
    ProcessResult quiet = run(args, env);
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err.find(" info: "), std::string::npos) << quiet.err;
    logs.clear();
    for (const auto& e : fs::directory_iterator(dir / "state" / "pavouk")) logs.push_back(e.path());
    std::sort(logs.begin(), logs.end());
    EXPECT_EQ(logs.size(), 5u);
    EXPECT_EQ(slurp(logs.back()).find(" info: "), std::string::npos) << slurp(logs.back());
    // Looks at the text kept from the earlier run: without information lines there, their absence
    // above would prove nothing.
    EXPECT_NE(last.find(" info: "), std::string::npos) << "the default level keeps information lines";
}

TEST_F(RunTest, DamagedStoreIsMovedAsideAndReported) {
    fs::create_directories(dir / "data");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program starts.
    std::ofstream(dir / "data" / "settings.db") << "this is not a database, but it is someone's progress";
    ProcessResult r = run(headless({"--frames", "1", "--fail-on-error"}));
    // With --fail-on-error a logged error turns into status 1.
    EXPECT_EQ(r.status, 1) << "the error was logged";
    EXPECT_NE(r.err.find("error: STORE"), std::string::npos) << r.err;
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir / "data"))
        if (e.path().filename().string().find("settings.db.corrupt") == 0) {
            // The name is matched by its beginning, so a suffix after it does not matter. The
            // content must be unchanged, byte for byte, and there must be exactly one such file.
            ++aside;
            EXPECT_EQ(slurp(e.path()), "this is not a database, but it is someone's progress");
        }
    EXPECT_EQ(aside, 1);
}

TEST_F(RunTest, AFailureToStartIsOneErrorLineNamingTheCause) {
    fs::create_directories(dir / "content" / "scenes");
    // The build list is valid, but the scene it names breaks off inside its object array. With the
    // real ads.json copied beside it, the scene is the one thing wrong in this content folder.
    std::ofstream(dir / "content" / "build.json")
        << R"({"scenes": [{"name": "broken", "file": "scenes/broken.json"}]})";
    std::ofstream(dir / "content" / "scenes" / "broken.json") << R"({"scene": "broken", "objects": [)";
    fs::copy_file(fs::path(PAVOUK_CONTENT_DIR) / "ads.json", dir / "content" / "ads.json");
    std::ofstream(dir / "script.json") << "not a script";
    const struct {
        std::vector<std::string> args;
        std::string cause;
    } cases[] = {
        {{"--scene", "Nowhere"}, "\"Nowhere\" is not in the build list"},
        {{"--content", (dir / "none").string()}, "build.json"},
        {{"--content", (dir / "content").string(), "--scene", "broken"}, "scenes/broken.json"},
        {{"--input-script", (dir / "script.json").string()}, "script.json"},
        {{"--input-script", (dir / "missing.json").string()}, "missing.json"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // Keeps a run short should it start in spite of the bad input.
        args.insert(args.end(), {"--frames", "1"});
        const ProcessResult r = run(headless(args));
        EXPECT_EQ(r.status, 1) << c.cause << "\n" << r.err;
        std::vector<std::string> errors;
        std::istringstream lines(r.err);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("error: ", 0) == 0 || line.find(" error: ") != std::string::npos)
                errors.push_back(line);
        ASSERT_EQ(errors.size(), 1u) << r.err;
        EXPECT_NE(errors[0].find(c.cause), std::string::npos) << errors[0];
    }
}

TEST_F(RunTest, ARunThatCannotDoWhatItWasAskedExitsWithOneLine) {
    std::ofstream(dir / "a-file") << "x";
    fs::create_directories(dir / "locked");
    // The folder can be entered and listed, but no file can be created in it.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    // Root passes the mode bits, so the folder would be writable after all and the "cannot be
    // written" case could not occur; it is left out then.
    const bool rootIgnoresModes = ::access((dir / "locked").c_str(), W_OK) == 0;
    const std::string data = (dir / "data").string(), log = (dir / "log").string();
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"--data-dir", (dir / "a-file").string()}, 1, "is a file, not a folder"},
        {{"--cache-dir", (dir / "a-file").string()},
         1,
         "--cache-dir " + (dir / "a-file").string() + " is a file"},
        {{"--screenshot", dir.string(), "--frames", "1"}, 1, "is a folder, not a file"},
        {{"--screenshot", (dir / "none" / "s.png").string(), "--frames", "1"}, 1, "does not exist"},
        {{"--screenshot", (dir / "locked" / "s.png").string(), "--frames", "1"}, 1, "cannot be written"},
        {{"--screenshot", (dir / "s.png").string()}, 2, "--screenshot needs --frames"},
        {{"--frames", "12345678901234567890"}, 2, "is too large"},
    };
    for (const auto& c : cases) {
        if (rootIgnoresModes && c.message == "cannot be written") continue;
        std::vector<std::string> args = c.args;
        for (const char* a : {"--headless", "--log"}) args.push_back(a);
        args.push_back(log);
        // A second --data-dir would compete with the one under test. headless() is not used here
        // for the same reason: it would also add a --cache-dir.
        if (c.args[0] != "--data-dir") args.insert(args.end(), {"--data-dir", data});
        const ProcessResult r = run(args);
        EXPECT_EQ(r.status, c.status) << c.message << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    }
    // Deleting entries needs write permission on their folder, so it is given back before the
    // fixture clears the scratch folder.
    fs::permissions(dir / "locked", fs::perms::owner_all);
}

}  // namespace
}  // namespace pavouk
