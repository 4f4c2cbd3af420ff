/*
 * Turns log lines into timestamped UTC text, names one file per run and deletes the oldest of
 * those files. Formatting and naming share one conversion from clock time to calendar fields plus
 * milliseconds. A LogFile opens its file and registers a sink on the log, and lines then reach the
 * file through that sink until the destructor removes it. Pruning goes by names alone, because
 * their fixed-width fields sort in time order.
 */
#include "core/log_file.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <vector>

namespace pavouk {

namespace fs = std::filesystem;

namespace {

struct UtcTime {
    std::tm tm{};
    int milliseconds = 0;
};

UtcTime utc(std::chrono::system_clock::time_point time) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    // Floor division keeps times before 1970 on the right second.
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    // The remainder takes the sign of ms: for -1 ms it is -1, which becomes 999 with seconds at
    // -1, so 23:59:59.999 on the last day of 1969.
    int rest = static_cast<int>(ms % 1000);
    if (rest < 0) {
        rest += 1000;
        --seconds;
    }
    UtcTime t;
    gmtime_r(&seconds, &t.tm);
    t.milliseconds = rest;
    return t;
}

bool isRunLog(const fs::path& file) {
    const std::string name = file.filename().string();
    return name.starts_with("pavouk-") && name.ends_with(".log");
}

}  // namespace

std::string formatLogLine(std::chrono::system_clock::time_point time, LogLevel level, std::string_view text) {
    const UtcTime t = utc(time);
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ ", t.tm.tm_year + 1900,
                  t.tm.tm_mon + 1, t.tm.tm_mday, t.tm.tm_hour, t.tm.tm_min, t.tm.tm_sec, t.milliseconds);
    std::string line(stamp);
    line.append(logLevelName(level)).append(": ").append(text);
    return line;
}

fs::path newRunLogFile(const fs::path& dir, std::chrono::system_clock::time_point start) {
    for (int step = 0;; ++step) {
        const UtcTime t = utc(start + std::chrono::milliseconds(step));
        char name[96];
        std::snprintf(name, sizeof name, "pavouk-%04d%02d%02d-%02d%02d%02d-%03d.log", t.tm.tm_year + 1900,
                      t.tm.tm_mon + 1, t.tm.tm_mday, t.tm.tm_hour, t.tm.tm_min, t.tm.tm_sec, t.milliseconds);
        std::error_code ec;
        // A failed existence check counts as a free name. The step limit ends the search after one
        // second's worth of names, and the last one is returned even if taken.
        if (!fs::exists(dir / name, ec) || step >= 1000) return dir / name;
    }
}

void pruneRunLogs(const fs::path& dir, std::size_t keep) {
    std::error_code ec;
    std::vector<fs::path> logs;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (isRunLog(it->path()) && it->is_regular_file(ec)) logs.push_back(it->path());
    if (logs.size() <= keep) return;
    std::sort(logs.begin(), logs.end());
    // With 7 logs and keep at 5, i takes 0 and 1, the two oldest. A file that cannot be removed is
    // skipped.
    for (std::size_t i = 0; i + keep < logs.size(); ++i) fs::remove(logs[i], ec);
}

LogFile::LogFile(Log& log, const fs::path& file) : log_(log) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    out_.open(file, std::ios::out | std::ios::trunc);
    if (!out_) {
        log_.warning("LOG: cannot write the log file ", file.string(), "; logging to stderr only");
        return;
    }
    sinkId_ = log_.addSink([this](LogLevel level, std::string_view text) {
        out_ << formatLogLine(std::chrono::system_clock::now(), level, text) << '\n';
        out_.flush();
    });
}

LogFile::~LogFile() {
    // Ids start at 1, so 0 means the file never opened. The sink writes through this object, so it
    // has to go before out_ is destroyed.
    if (sinkId_ != 0) log_.removeSink(sinkId_);
}

}  // namespace pavouk
