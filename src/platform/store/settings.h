#pragma once
// The stored settings: integers and floats under string keys, the only state that outlives a run.
// Every value lives in memory, so reads never touch the disk (the player reads keys every frame);
// every change is written through to an SQLite file and committed before the setter returns.

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/log.h"
#include "core/service.h"

namespace pavouk {

namespace detail {
class SettingsFile;
struct StoredRow;
}  // namespace detail

/// The type a key holds; a write sets it together with the value.
enum class SettingKind { Int, Float };

/// One stored key, as entries() lists it. The value field of the other kind is 0.
struct SettingEntry {
    std::string key;
    SettingKind kind;
    int intValue;
    float floatValue;
};

/// A typed key/value store backed by one SQLite file (WAL, synchronous=NORMAL: a write survives a
/// crash of the process once its setter has returned, though not necessarily a power cut). Keys are
/// case-sensitive byte strings of any content. A write that fails (file locked, disk full) is logged
/// once per kind of failure, kept in memory and retried with the next change and at close.
/// Once writes have paused (kQuietBeforeCheckpoint after the last, checked at each frame's end) and
/// at close, committed values are moved out of the write-ahead log into the file itself, so that a
/// damaged log can cost little. Each value is stored with a checksum that is checked when the file
/// is read. Single-threaded: use it from the game thread only. The log must outlive the store.
class Settings : public Service {
public:
    /// How long writes must pause before the values are moved into the file itself.
    static constexpr std::chrono::milliseconds kQuietBeforeCheckpoint{500};

    /// Opens (or creates) the store at `file`, creating its directory. Never fails from the caller's
    /// view: a file that is damaged or not a settings store is moved aside to
    /// "<file>.corrupt-<timestamp>" and the store starts empty, with startupProblem() set. A file
    /// that is damaged in part (a value fails its checksum, the file is cut short, its write-ahead log
    /// lost committed changes) is moved aside the same way, and the values that could be read are
    /// kept in a fresh file. A file that is only unusable for now (locked by another process, I/O
    /// error) is left untouched, and like a file that cannot be created it leaves the store in
    /// memory only. A file that cannot be written (its folder or itself read-only) is read, and this
    /// run's changes are kept in memory. Each such case logs once and sets startupProblem().
    static std::unique_ptr<Settings> open(const std::filesystem::path& file, Log& log);

    ~Settings() override;
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    /// The integer under `key`; `defaultValue` when the key is absent or holds a float.
    [[nodiscard]] int getInt(std::string_view key, int defaultValue = 0) const;
    /// The float under `key`, bit-exact as written; `defaultValue` when absent or holding an integer.
    [[nodiscard]] float getFloat(std::string_view key, float defaultValue = 0.0f) const;

    /// Stores an integer under `key` (replacing a float there) and commits it to the file.
    void setInt(std::string_view key, int value);
    /// Stores a float under `key` (replacing an integer there) and commits it to the file.
    void setFloat(std::string_view key, float value);

    /// Whether `key` holds a value of either kind.
    [[nodiscard]] bool hasKey(std::string_view key) const;
    /// Removes `key` and commits that; an absent key is left alone.
    void deleteKey(std::string_view key);

    /// Every key with its kind and value, sorted by key in byte order.
    [[nodiscard]] std::vector<SettingEntry> entries() const;

    /// Empty when the store opened normally; otherwise one sentence for the player saying what
    /// happened to their saved progress.
    [[nodiscard]] const std::string& startupProblem() const { return startupProblem_; }
    /// The file this store was opened on.
    [[nodiscard]] const std::filesystem::path& file() const { return path_; }
    /// False when no file could be used and the values live in memory only for this run.
    [[nodiscard]] bool persistent() const;

    /// Moves the committed values into the file itself once writes have paused for
    /// kQuietBeforeCheckpoint as of `now`; without blocking on other processes.
    void settle(std::chrono::steady_clock::time_point now);
    void endFrame(World&) override;

private:
    struct Value {
        SettingKind kind;
        int intValue;
        float floatValue;
    };

    Settings(std::filesystem::path file, Log& log);
    void load();
    /// Takes rows read from the file as the values in memory.
    void keep(std::vector<detail::StoredRow>& rows);
    /// A file damaged in part: moved aside, and what could be read goes into a fresh one.
    void salvage(std::vector<detail::StoredRow>& rows, std::size_t dropped, const std::string& reason);
    void store(std::string_view key, const Value& value);
    /// Writes every unsaved key (changed or deleted) in one transaction; on failure they stay unsaved
    /// and are retried with the next change.
    void flush();

    std::filesystem::path path_;
    Log& log_;
    std::unique_ptr<detail::SettingsFile> db_;
    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> unsaved_;
    std::set<int> reportedWriteErrors_;
    std::string startupProblem_;
    bool uncheckpointed_ = false;  // commits since the last checkpoint
    std::chrono::steady_clock::time_point lastCommit_;
};

}  // namespace pavouk
