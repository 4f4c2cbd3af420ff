#pragma once
// The debug log: plain text lines at four levels, fanned out to sinks.
// Thread-safe, because background scene loading may log from its worker.

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"

namespace pavouk {

/// Ordered from the least to the most important.
enum class LogLevel { Debug, Info, Warning, Error };

/// Lower-case name of a level ("debug", "info", "warning", "error").
std::string_view logLevelName(LogLevel level);
/// The level of a lower-case name; nothing for anything else.
std::optional<LogLevel> parseLogLevel(std::string_view name);

/// One logged line, as a capturing sink keeps it.
struct LogLine {
    LogLevel level;
    std::string text;
};

/// The log. Lines carry no prefix of their own; engine modules start theirs with "MODULE: ".
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    /// Adds a sink; returns its id for removeSink().
    int addSink(Sink sink);
    void removeSink(int id);

    /// Lines below `level` are dropped before any sink sees them (default: none are dropped).
    void setMinimumLevel(LogLevel level);
    /// Whether a line of `level` would be written; lets a caller skip building an expensive line.
    [[nodiscard]] bool enabled(LogLevel level) const;

    void write(LogLevel level, std::string_view text);
    template <class... Parts>
    void debug(const Parts&... parts) {
        if (enabled(LogLevel::Debug)) write(LogLevel::Debug, cat(parts...));
    }
    template <class... Parts>
    void info(const Parts&... parts) {
        write(LogLevel::Info, cat(parts...));
    }
    template <class... Parts>
    void warning(const Parts&... parts) {
        write(LogLevel::Warning, cat(parts...));
    }
    template <class... Parts>
    void error(const Parts&... parts) {
        write(LogLevel::Error, cat(parts...));
    }

    /// Number of error lines written so far (drives --fail-on-error).
    [[nodiscard]] std::size_t errorCount() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<int, Sink>> sinks_;
    int nextSinkId_ = 1;
    std::size_t errors_ = 0;
    std::atomic<LogLevel> minimum_{LogLevel::Debug};
};

/// Keeps every line written to a log while it lives; the tests' window into the log.
class LogCapture {
public:
    explicit LogCapture(Log& log);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] std::vector<LogLine> lines() const;
    /// Lines of one level containing `fragment`.
    [[nodiscard]] std::size_t count(LogLevel level, std::string_view fragment = {}) const;
    [[nodiscard]] bool contains(std::string_view fragment) const;
    void clear();

private:
    Log& log_;
    int sinkId_;
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace pavouk
