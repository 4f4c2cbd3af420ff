/*
 * Passes lines at or above a minimum level to the registered sinks; LogCapture is a sink that
 * keeps lines in memory to be searched. The level is atomic and read without the lock, while
 * mutex_ guards the sinks and the error count. Sinks run with that mutex held, so a sink must not
 * add or remove sinks.
 */
#include "core/log.h"

#include <algorithm>

namespace pavouk {

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

std::optional<LogLevel> parseLogLevel(std::string_view name) {
    for (LogLevel level : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error})
        if (logLevelName(level) == name) return level;
    return std::nullopt;
}

void Log::setMinimumLevel(LogLevel level) {
    minimum_.store(level, std::memory_order_relaxed);
}

bool Log::enabled(LogLevel level) const {
    // Relies on the levels being declared in rising order of severity.
    return level >= minimum_.load(std::memory_order_relaxed);
}

int Log::addSink(Sink sink) {
    std::lock_guard lock(mutex_);
    sinks_.emplace_back(nextSinkId_, std::move(sink));
    return nextSinkId_++;
}

void Log::removeSink(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

void Log::write(LogLevel level, std::string_view text) {
    if (!enabled(level)) return;
    std::lock_guard lock(mutex_);
    // Counted after the level test, and even when no sink is registered.
    if (level == LogLevel::Error) ++errors_;
    for (auto& [id, sink] : sinks_) sink(level, text);
}

std::size_t Log::errorCount() const {
    std::lock_guard lock(mutex_);
    return errors_;
}

LogCapture::LogCapture(Log& log) : log_(log) {
    // The sink keeps `this`, so the capture must stay at its address while registered.
    sinkId_ = log_.addSink([this](LogLevel level, std::string_view text) {
        std::lock_guard lock(mutex_);
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    // Waits for the log's mutex, so no other thread's write is still using lines_ once this
    // returns.
    log_.removeSink(sinkId_);
}

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    // A copy, so the caller can walk it while more lines arrive.
    return lines_;
}

std::size_t LogCapture::count(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    }));
}

bool LogCapture::contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace pavouk
