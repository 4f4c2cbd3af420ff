#pragma once
// Where a run's log lines end up: one line format for every sink, and a file per run kept beside the
// last few runs' files, so a problem reported after the game was restarted can still be read.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/log.h"

namespace pavouk {

/// "2026-12-25T18:04:05.123Z warning: TEXT": the UTC time to the millisecond, the level, the text.
[[nodiscard]] std::string formatLogLine(std::chrono::system_clock::time_point time, LogLevel level,
                                        std::string_view text);

/// How many run logs a state directory keeps, the current run's included.
inline constexpr std::size_t kKeptRunLogs = 5;

/// A fresh file for a run started at `start` in `dir`: "pavouk-20261225-180405-123.log" (UTC), so the
/// names sort by start time; a name already taken moves on by a millisecond.
[[nodiscard]] std::filesystem::path newRunLogFile(const std::filesystem::path& dir,
                                                  std::chrono::system_clock::time_point start);

/// Deletes all but the newest `keep` run logs ("pavouk-*.log") in `dir`; other files are left alone.
void pruneRunLogs(const std::filesystem::path& dir, std::size_t keep);

/// Writes every line of a log to one file while it lives, flushed line by line (a crash keeps all
/// that came before it).
class LogFile {
public:
    /// Opens (truncates) `file`, creating its folder. When that fails the sink is not added and a
    /// warning says so.
    LogFile(Log& log, const std::filesystem::path& file);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    [[nodiscard]] bool isOpen() const { return sinkId_ != 0; }

private:
    Log& log_;
    std::ofstream out_;
    int sinkId_ = 0;
};

}  // namespace pavouk
