// The log's levels, its line format and the run logs kept in the state directory.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/log_file.h"
#include "scratch_dir.h"

namespace pavouk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Tries each level as the minimum against a line of each level. With Warning as the minimum, both
// captures must hold 0 debug, 0 info, 1 warning and 1 error line, and enabled() must agree with
// them.
TEST(LogTest, MinimumLevelDropsLessImportantLinesForEverySink) {
    const LogLevel all[] = {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error};
    for (LogLevel minimum : all) {
        SCOPED_TRACE(std::string(logLevelName(minimum)));
        Log log;
        log.setMinimumLevel(minimum);
        // Declared after log, so both captures are destroyed before the log they are attached to.
        LogCapture first(log), second(log);
        log.debug("d");
        log.info("i");
        log.warning("w");
        log.error("e");
        for (LogLevel level : all) {
            // Relies on LogLevel being ordered from Debug up to Error.
            const std::size_t expected = level >= minimum ? 1 : 0;
            EXPECT_EQ(first.count(level), expected) << logLevelName(level);
            EXPECT_EQ(second.count(level), expected) << logLevelName(level);
            EXPECT_EQ(log.enabled(level), level >= minimum);
        }
        EXPECT_EQ(log.errorCount(), 1u) << "errors are always counted for --fail-on-error";
    }
}

TEST(LogTest, LevelNamesRoundTripAndNothingElseParses) {
    for (LogLevel level : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error})
        EXPECT_EQ(parseLogLevel(logLevelName(level)), level);
    // Matching is exact: capitals, short forms, unknown names and a trailing space are all
    // refused.
    for (const char* bad : {"", "Info", "warn", "fatal", "info "}) EXPECT_FALSE(parseLogLevel(bad)) << bad;
}

TEST(LogTest, LineCarriesUtcTimeToTheMillisecondAndTheLevel) {
    using Clock = std::chrono::system_clock;
    // 2026-12-25T18:04:05.007Z, then a time before 1970, which must not borrow the wrong second.
    const Clock::time_point christmas = Clock::time_point(1798221845s + 7ms);
    // The 7 ms are padded to three digits.
    EXPECT_EQ(formatLogLine(christmas, LogLevel::Warning, "NAV: slow"),
              "2026-12-25T18:04:05.007Z warning: NAV: slow");
    // Division that rounds towards zero would put -1 ms in second 0 with a remainder of -1.
    // Rounding down gives the last second of 1969 and 999 ms.
    EXPECT_EQ(formatLogLine(Clock::time_point(-1ms), LogLevel::Debug, "x"),
              "1969-12-31T23:59:59.999Z debug: x");
}

TEST(LogTest, StateDirectoryKeepsTheLastRunsEachInItsOwnFile) {
    testing::TempDir dir{"pavouk-log"};
    // These two files are not run logs and must outlive the pruning, even the one whose name
    // starts like theirs.
    testing::writeText(dir / "notes.txt", "mine");
    testing::writeText(dir / "pavouk.log", "an older game's log");
    const auto start = std::chrono::system_clock::time_point(1798221845s);
    std::vector<fs::path> runs;
    for (int run = 0; run < 8; ++run) {
        // Two runs in the same millisecond still get a file each.
        pruneRunLogs(dir.path(), kKeptRunLogs - 1);
        // The integer division comes first, so runs pair up: 0 and 1 start at +0 s, 2 and 3 at +90
        // s, up to 6 and 7 at +270 s.
        const fs::path file = newRunLogFile(dir.path(), start + std::chrono::seconds(run / 2 * 90));
        Log log;
        // The sink lives for one pass of the loop, so run 7's file has been let go before it is
        // read back below.
        LogFile sink(log, file);
        ASSERT_TRUE(sink.isOpen());
        log.info("run ", run);
        runs.push_back(file);
    }
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(dir.path())) left.push_back(entry.path().filename());
    // Directory iteration has no fixed order, so both lists are sorted before they are compared.
    std::sort(left.begin(), left.end());
    std::vector<fs::path> expected{"notes.txt", "pavouk.log"};
    // The subtraction is unsigned, so kKeptRunLogs must not exceed the 8 runs made above.
    for (std::size_t i = runs.size() - kKeptRunLogs; i < runs.size(); ++i)
        expected.push_back(runs[i].filename());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    EXPECT_EQ(runs[0].filename(), "pavouk-20261225-180405-000.log");
    EXPECT_NE(runs[0], runs[1]);
    const std::string last = testing::readText(runs.back());
    EXPECT_NE(last.find(" info: run 7\n"), std::string::npos) << last;
    // Run 6 has the same start time as run 7, so a shared file would show up here.
    EXPECT_EQ(last.find("run 6"), std::string::npos) << "each run writes its own file";
}

TEST(LogTest, UnwritableLogFileIsReportedAndTheLogStillWorks) {
    testing::TempDir dir{"pavouk-log"};
    // A path that runs through an ordinary file can't be opened, whatever rights the user has.
    testing::writeText(dir / "blocker", "a file where a folder should be");
    Log log;
    // Attached before the LogFile is made, because the warning is logged while that is being
    // constructed.
    LogCapture capture(log);
    LogFile sink(log, dir / "blocker" / "run.log");
    EXPECT_FALSE(sink.isOpen());
    EXPECT_EQ(capture.count(LogLevel::Warning, "cannot write the log file"), 1u);
    log.info("still here");
    EXPECT_TRUE(capture.contains("still here"));
}

}  // namespace
}  // namespace pavouk
