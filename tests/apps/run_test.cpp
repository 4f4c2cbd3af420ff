// Runs the real executable headless, as a player's machine or CI would.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

// These tests start the executable as a separate process and judge it by its exit status, its two
// output streams and the log it writes. The RunTest fixture gives each test its own folder. run()
// redirects the child's output into files there, waits for it to end and reads them back.
// headless() adds the options that keep the store and the log in the same folder, so two runs
// within one test share stored values.
extern char** environ;

namespace pavouk {
namespace {

namespace fs = std::filesystem;

// A status of -1 means the process never started; a real exit status lies between 0 and 255, so
// the two cannot be confused.
struct ProcessResult {
    int status = -1;
    std::string out, err;
};

// Gives an empty string when the file is missing or empty.
std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct RunTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // The process id separates test programs running at the same time, and the test's name
        // separates the tests within one.
        dir = fs::temp_directory_path() / ("pavouk-run-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by an interrupted run could otherwise hand this
        // test an old store or log.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    ProcessResult run(std::vector<std::string> args) {
        args.insert(args.begin(), PAVOUK_EXE);
        std::vector<char*> argv;
        // The pointers refer to the strings inside args, so args must be complete before this loop
        // and stay unchanged until the spawn.
        for (auto& a : args) argv.push_back(a.data());
        // The argument list must end with a null pointer.
        argv.push_back(nullptr);
        const std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid;
        ProcessResult r;
        // posix_spawn takes a path and does not search PATH. A failure returns the result with its
        // status still -1, which no test here expects.
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return r;
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        // The output files are read only after the child has ended, when everything it wrote is in
        // them.
        waitpid(pid, &status, 0);
        // Death by a signal is reported the way a shell does it: signal 11 gives 139, well apart
        // from the statuses 0, 1 and 2 that the tests expect.
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.out = slurp(out);
        r.err = slurp(err);
        return r;
    }
    std::vector<std::string> headless(std::vector<std::string> extra) {
        std::vector<std::string> a{"--headless", "--data-dir", (dir / "data").string(), "--log",
                                   (dir / "log").string()};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }
};

TEST_F(RunTest, HelpVersionAndBadOptions) {
    ProcessResult help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: pavouk"), std::string::npos);
    ProcessResult version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(version.out.rfind("pavouk ", 0), 0u);
    ProcessResult bad = run({"--frames", "many"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
}

TEST_F(RunTest, StoredValuesAreSetAndPrinted) {
    ProcessResult r =
        run(headless({"--set", "level=3", "--set", "xp=2500.5", "--set", "Level=1", "--print-settings"}));
    EXPECT_EQ(r.status, 0) << r.err;
    // The printed order is not the order of setting: names sort by character code, so "Level"
    // comes before "level", and the two are separate values.
    EXPECT_EQ(r.out, "Level\tint\t1\nlevel\tint\t3\nxp\tfloat\t2500.5\n");
    // This second process sets nothing, so equal output can only come from what the first one left
    // in the data folder.
    ProcessResult again = run(headless({"--print-settings"}));
    EXPECT_EQ(again.out, r.out) << "the values were stored";
}

TEST_F(RunTest, LoadingScreenRunsToTheNextScene) {
    ProcessResult r = run(headless({"--frames", "300", "--fail-on-error"}));
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string log = slurp(dir / "log");
    // These two messages show that the loading really ran; the search for "error:" alone would
    // also succeed on an empty log.
    EXPECT_NE(log.find("info: loading progress: "), std::string::npos) << log;
    EXPECT_NE(log.find("info: load done"), std::string::npos) << log;
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

TEST_F(RunTest, LevelsRunCleanWithTheirSpiders) {
    // Level 0 (Tarantulas) and level 6 (Acid Spiders) in "Hra": half a minute of spiders patrolling,
    // hunting and biting a player who stands still, without a warning or an error.
    for (const char* level : {"0", "6"}) {
        ProcessResult r = run(headless({"--set", std::string("level=") + level, "--scene", "Hra", "--frames",
                                        "1800", "--fail-on-error"}));
        EXPECT_EQ(r.status, 0) << "level " << level << ": " << r.err;
        const std::string log = slurp(dir / "log");
        EXPECT_EQ(log.find("error:"), std::string::npos) << log;
        // Starting in the level skips the menu's first run, whose look settings it then reports.
        std::istringstream lines(log);
        // Each unexpected warning adds its own failure without ending the test, so one run lists
        // them all.
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("warning:", 0) == 0 && line.find("look slider") == std::string::npos)
                ADD_FAILURE() << "level " << level << ": " << line;
    }
}

TEST_F(RunTest, DamagedStoreIsMovedAsideAndReported) {
    fs::create_directories(dir / "data");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // program starts. The folder must already exist, because a stream does not create one.
    std::ofstream(dir / "data" / "settings.db") << "this is not a database, but it is someone's progress";
    ProcessResult r = run(headless({"--frames", "1", "--fail-on-error"}));
    EXPECT_EQ(r.status, 1) << "the error was logged";
    EXPECT_NE(r.err.find("error: STORE"), std::string::npos) << r.err;
    int aside = 0;
    // The test fixes only the start of the new name, so the folder is searched. Exactly one file
    // may match, and it must still hold the old content unchanged.
    for (const auto& e : fs::directory_iterator(dir / "data"))
        if (e.path().filename().string().find("settings.db.corrupt") == 0) {
            ++aside;
            EXPECT_EQ(slurp(e.path()), "this is not a database, but it is someone's progress");
        }
    EXPECT_EQ(aside, 1);
}

TEST_F(RunTest, ARunThatCannotDoWhatItWasAskedExitsWithOneLine) {
    std::ofstream(dir / "a-file") << "x";
    fs::create_directories(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    // Root may write despite the folder's mode, so the "cannot be written" case could not fail as
    // expected and is skipped.
    const bool rootIgnoresModes = ::access((dir / "locked").c_str(), W_OK) == 0;
    const std::string data = (dir / "data").string(), log = (dir / "log").string();
    const struct {
        std::vector<std::string> args;
        // Status 2 goes with arguments refused as such, status 1 with a path that cannot be used.
        // The number in the last case is above 9223372036854775807, the largest signed 64-bit
        // value.
        int status;
        std::string message;
    } cases[] = {
        {{"--data-dir", (dir / "a-file").string()}, 1, "is a file, not a folder"},
        {{"--screenshot", dir.string(), "--frames", "1"}, 1, "is a folder, not a file"},
        {{"--screenshot", (dir / "none" / "s.png").string(), "--frames", "1"}, 1, "does not exist"},
        {{"--screenshot", (dir / "locked" / "s.png").string(), "--frames", "1"}, 1, "cannot be written"},
        {{"--screenshot", (dir / "s.png").string()}, 2, "--screenshot needs --frames"},
        {{"--frames", "12345678901234567890"}, 2, "is too large"},
    };
    for (const auto& c : cases) {
        if (rootIgnoresModes && c.message == "cannot be written") continue;
        std::vector<std::string> args = c.args;
        // "--log" has to come last here, because its value is appended next.
        for (const char* a : {"--headless", "--log"}) args.push_back(a);
        args.push_back(log);
        // The first case tests its own --data-dir, so it must not be given a second one.
        if (c.args[0] != "--data-dir") args.insert(args.end(), {"--data-dir", data});
        const ProcessResult r = run(args);
        EXPECT_EQ(r.status, c.status) << c.message << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    }
    // Deleting entries inside a folder needs write permission on it, so this is restored before
    // TearDown. The loop uses only EXPECT checks, so a failed case still gets here.
    fs::permissions(dir / "locked", fs::perms::owner_all);
}

}  // namespace
}  // namespace pavouk
