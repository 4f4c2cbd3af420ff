#pragma once
// The SQLite side of the stored settings. Internal to the store: Settings is the public face.
//
// Schema: settings(key TEXT PRIMARY KEY, kind INTEGER, value INTEGER). kind 0 is an integer and value
// holds it; kind 1 is a float and value holds its IEEE-754 bit pattern (0 .. 2^32-1), so that every
// float, NaN payloads and -0 included, reads back bit-exactly.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/settings.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pavouk::detail {

/// A row as the file holds it.
struct StoredRow {
    std::string key;
    SettingKind kind;
    std::int64_t value;
};

/// One change to write: the new row, or a deletion when `value` is empty.
struct StoredChange {
    std::string_view key;
    SettingKind kind;
    std::optional<std::int64_t> value;
};

/// How opening a file went.
enum class FileState {
    Ok,           ///< Verified and loaded.
    Damaged,      ///< Not a usable settings store: to be moved aside.
    Unavailable,  ///< Could not be used right now (locked, I/O error, out of memory): leave it alone.
};

class SettingsFile {
public:
    struct Opened {
        FileState state = FileState::Unavailable;
        std::string reason;                  ///< Why, when not Ok.
        std::unique_ptr<SettingsFile> file;  ///< Set when Ok.
        std::vector<StoredRow> rows;         ///< Every row, when Ok.
    };

    /// Opens an existing file, checks its integrity and shape, and reads every row. A file judged
    /// damaged is closed without a checkpoint, so its bytes (and its -wal) stay as they were.
    static Opened openExisting(const std::filesystem::path& file);
    /// Makes a new empty store at `file`, which must not exist, then opens it. The store is built
    /// under a temporary name and renamed into place, so a crash never leaves a half-made file there.
    static Opened create(const std::filesystem::path& file);

    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    /// Writes the changes in one committed transaction; false (rolled back) on failure.
    bool apply(std::span<const StoredChange> changes);
    /// Primary SQLite result code and message of the last failure of apply().
    [[nodiscard]] int errorCode() const { return errorCode_; }
    [[nodiscard]] const std::string& errorText() const { return errorText_; }

private:
    explicit SettingsFile(sqlite3* db) : db_(db) {}
    bool prepareStatements();
    bool run(sqlite3_stmt* statement);

    sqlite3* db_;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    int errorCode_ = 0;
    std::string errorText_;
};

}  // namespace pavouk::detail
