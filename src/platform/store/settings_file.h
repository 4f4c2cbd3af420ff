#pragma once
// The SQLite side of the stored settings. Internal to the store: Settings is the public face.
//
// Schema: settings(key TEXT PRIMARY KEY, kind INTEGER, value INTEGER, checksum INTEGER). kind 0 is an
// integer and value holds it; kind 1 is a float and value holds its IEEE-754 bit pattern
// (0 .. 2^32-1), so that every float, NaN payloads and -0 included, reads back bit-exactly. checksum
// covers key, kind and value: SQLite's own integrity check reads a row whose bytes changed as fine.
// Stores made before the checksum column get it (filled for every row) when they are first opened.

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
    Salvaged,     ///< Damaged, but the rows that passed their checks were read: to be moved aside.
    Damaged,      ///< Not a usable settings store: to be moved aside.
    Unavailable,  ///< Could not be used right now (locked, I/O error, out of memory): leave it alone.
};

/// How a file is opened: for reading and writing, or only for reading (its folder or the file
/// itself cannot be written), when nothing is ever written to it, migrations included.
enum class FileAccess { ReadWrite, ReadOnly };

/// The checksum the file keeps beside a row.
std::int64_t rowChecksum(std::string_view key, SettingKind kind, std::int64_t value);

class SettingsFile {
public:
    struct Opened {
        FileState state = FileState::Unavailable;
        std::string reason;                  ///< Why, when not Ok.
        std::unique_ptr<SettingsFile> file;  ///< Set when Ok and opened for writing.
        std::vector<StoredRow> rows;         ///< Every row when Ok; the trustworthy ones when Salvaged.
        std::vector<std::string> dropped;    ///< Keys of rows that failed their checksum (Salvaged).
    };

    /// Opens an existing file, checks its log, integrity, length and shape, and reads every row,
    /// checking each against its checksum. A file judged damaged or salvaged is closed without a
    /// checkpoint, so its bytes (and its -wal) stay as they were.
    static Opened openExisting(const std::filesystem::path& file, FileAccess access = FileAccess::ReadWrite);
    /// Makes a new empty store at `file`, which must not exist, then opens it. The store is built
    /// under a temporary name and renamed into place, so a crash never leaves a half-made file there.
    static Opened create(const std::filesystem::path& file);

    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    /// Writes the changes in one committed transaction; false (rolled back) on failure.
    bool apply(std::span<const StoredChange> changes);
    /// Moves every committed change from the write-ahead log into the file itself and empties the
    /// log, without waiting for other processes; false when that could not be done now.
    bool checkpoint();
    /// Primary SQLite result code and message of the last failure of apply().
    [[nodiscard]] int errorCode() const { return errorCode_; }
    [[nodiscard]] const std::string& errorText() const { return errorText_; }

private:
    explicit SettingsFile(sqlite3* db) : db_(db) {}
    bool prepareStatements();
    bool run(sqlite3_stmt* statement);

    sqlite3* db_;
    bool accepted_ = false;  // verified and open for writing
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    int errorCode_ = 0;
    std::string errorText_;
};

}  // namespace pavouk::detail
