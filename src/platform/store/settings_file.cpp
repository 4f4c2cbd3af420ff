#include "store/settings_file.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <system_error>

#include "store/move_aside.h"
#include "store/wal_check.h"

namespace pavouk::detail {
namespace {

namespace fs = std::filesystem;

// A write blocked by another process holding the lock waits this long before it fails (and is retried
// with the next change); long enough for a checkpoint, short enough not to stall a frame for long.
constexpr int kBusyTimeoutMs = 100;

constexpr const char* kCreateSchema =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value INTEGER NOT NULL,"
    " checksum INTEGER NOT NULL);";

constexpr std::int64_t kKindInt = 0;
constexpr std::int64_t kKindFloat = 1;

struct Problem {
    FileState state;
    std::string reason;
};

// Failures of the file's content make it Damaged; failures of the moment leave it alone, since moving
// a good store aside because another process held its lock would start the player over.
FileState classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_INTERRUPT:
        case SQLITE_READONLY:
        case SQLITE_PROTOCOL:
            return FileState::Unavailable;
        default:
            return FileState::Damaged;
    }
}

Problem sqliteProblem(sqlite3* db, int rc) {
    return {classify(rc), sqlite3_errmsg(db)};
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    /// SQLITE_OK when prepared, else the error.
    [[nodiscard]] int prepareResult() const { return rc_; }
    int step() { return sqlite3_step(statement_); }
    [[nodiscard]] int type(int column) const { return sqlite3_column_type(statement_, column); }
    [[nodiscard]] std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
    int bind(std::int64_t number, std::string_view text) {
        int rc = sqlite3_bind_int64(statement_, 1, number);
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_text64(statement_, 2, text.empty() ? "" : text.data(), text.size(),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        return rc;
    }
    void reset() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    [[nodiscard]] std::string text(int column) const {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                     : std::string();
    }

private:
    sqlite3_stmt* statement_ = nullptr;
    int rc_;
};

std::optional<Problem> checkIntegrity(sqlite3* db) {
    // integrity_check, not quick_check: only the full check compares rows against their index and so
    // notices damage inside a row.
    Statement check(db, "PRAGMA integrity_check(1)");
    if (check.prepareResult() != SQLITE_OK) return sqliteProblem(db, check.prepareResult());
    const int rc = check.step();
    if (rc != SQLITE_ROW) return sqliteProblem(db, rc);
    if (std::string verdict = check.text(0); verdict != "ok") {
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');  // keep the log line one line
        return Problem{FileState::Damaged, "integrity check failed: " + verdict};
    }
    return std::nullopt;
}

/// The table's columns as the file has them.
enum class Shape { Current, WithoutChecksums };

std::optional<Problem> checkShape(sqlite3* db, const fs::path& file, Shape& shape) {
    Statement columns(db, "SELECT name, pk FROM pragma_table_info('settings') ORDER BY cid");
    if (columns.prepareResult() != SQLITE_OK) return sqliteProblem(db, columns.prepareResult());
    std::string found;
    bool keyIsPrimary = true;
    int count = 0;
    int rc;
    while ((rc = columns.step()) == SQLITE_ROW) {
        const std::string name = columns.text(0);
        found += (count ? ", " : "") + name;
        keyIsPrimary = keyIsPrimary && (columns.integer(1) == (count == 0 ? 1 : 0));
        ++count;
    }
    if (rc != SQLITE_DONE) return sqliteProblem(db, rc);
    if (count == 0) {
        // An empty file opens as a valid empty database; it is not a store to start over silently in.
        std::error_code ec;
        const bool empty = fs::file_size(file, ec) == 0 && !ec;
        return Problem{FileState::Damaged, empty ? "the file is empty" : "it holds no settings table"};
    }
    if (found == "key, kind, value, checksum") {
        shape = Shape::Current;
    } else if (found == "key, kind, value") {
        shape = Shape::WithoutChecksums;
    } else {
        return Problem{FileState::Damaged, "its settings table has columns (" + found +
                                               ") instead of (key, kind, value, checksum)"};
    }
    if (!keyIsPrimary)
        return Problem{FileState::Damaged, "its settings table is not keyed by its key column"};
    return std::nullopt;
}

std::int64_t pragmaNumber(sqlite3* db, const char* sql) {
    Statement pragma(db, sql);
    return pragma.prepareResult() == SQLITE_OK && pragma.step() == SQLITE_ROW ? pragma.integer(0) : -1;
}

/// A file cut short reads its missing bytes as zeros, which the integrity check may well accept
/// (a value near the end silently becomes another); its length gives it away.
std::optional<std::string> lengthFault(sqlite3* db, const fs::path& file, bool logHoldsPages) {
    std::error_code ec;
    const auto size = static_cast<std::int64_t>(fs::file_size(file, ec));
    const std::int64_t pageSize = pragmaNumber(db, "PRAGMA page_size");
    if (ec || pageSize <= 0) return std::nullopt;
    if (size % pageSize != 0) {
        return "the file is cut short: its " + std::to_string(size) + " bytes are not a whole number of " +
               std::to_string(pageSize) + "-byte pages";
    }
    // While the log holds pages, the file may lag behind the page count until the next checkpoint.
    const std::int64_t pages = logHoldsPages ? -1 : pragmaNumber(db, "PRAGMA page_count");
    if (pages > 0 && pages * pageSize > size) {
        return "the file is cut short: it holds " + std::to_string(size / pageSize) + " of its " +
               std::to_string(pages) + " pages";
    }
    return std::nullopt;
}

std::optional<std::string> rowFault(const Statement& row) {
    if (row.type(0) != SQLITE_TEXT) return "its key is not text";
    if (row.type(1) != SQLITE_INTEGER) return "its kind is not an integer";
    if (row.type(2) != SQLITE_INTEGER) return "its value is not an integer";
    const std::int64_t kind = row.integer(1);
    const std::int64_t value = row.integer(2);
    if (kind == kKindInt) {
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            return "its integer is out of range";
        }
    } else if (kind == kKindFloat) {
        if (value < 0 || value > std::numeric_limits<std::uint32_t>::max())
            return "its float bits are out of range";
    } else {
        return "its kind " + std::to_string(kind) + " is unknown";
    }
    return std::nullopt;
}

/// How readRows() takes a row it cannot use.
enum class Reading {
    Strict,   ///< a malformed row or a failed read makes the file unusable
    Salvage,  ///< of a file known to be damaged: keep every row that passes its checksum, up to the
              ///< first read that fails
};

std::optional<Problem> readRows(sqlite3* db, Shape shape, std::vector<StoredRow>& rows,
                                std::vector<std::string>& dropped, Reading reading = Reading::Strict) {
    Statement select(db, shape == Shape::Current ? "SELECT key, kind, value, checksum FROM settings"
                                                 : "SELECT key, kind, value FROM settings");
    if (select.prepareResult() != SQLITE_OK) return sqliteProblem(db, select.prepareResult());
    int rc;
    while ((rc = select.step()) == SQLITE_ROW) {
        if (auto fault = rowFault(select)) {
            if (reading == Reading::Salvage) {
                dropped.push_back(select.text(0));
                continue;
            }
            return Problem{FileState::Damaged,
                           "the row with key \"" + select.text(0) + "\" is malformed: " + *fault};
        }
        StoredRow row{select.text(0), select.integer(1) == kKindInt ? SettingKind::Int : SettingKind::Float,
                      select.integer(2)};
        if (shape == Shape::Current && (select.type(3) != SQLITE_INTEGER ||
                                        select.integer(3) != rowChecksum(row.key, row.kind, row.value))) {
            dropped.push_back(std::move(row.key));
            continue;
        }
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE && reading == Reading::Strict) return sqliteProblem(db, rc);
    return std::nullopt;
}

/// Gives a store made before the checksum column that column, filled for every row, in one
/// transaction: an interrupted migration leaves the old table as it was.
std::optional<Problem> addChecksums(sqlite3* db, const std::vector<StoredRow>& rows) {
    auto fail = [db](int rc) {
        Problem problem = sqliteProblem(db, rc);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        // The file was readable and consistent; failing to upgrade it now is no reason to set it aside.
        problem.state = FileState::Unavailable;
        return problem;
    };
    int rc = sqlite3_exec(
        db, "BEGIN IMMEDIATE; ALTER TABLE settings ADD COLUMN checksum INTEGER NOT NULL DEFAULT 0", nullptr,
        nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    {
        Statement update(db, "UPDATE settings SET checksum = ?1 WHERE key = ?2");
        if (update.prepareResult() != SQLITE_OK) return fail(update.prepareResult());
        for (const StoredRow& row : rows) {
            rc = update.bind(rowChecksum(row.key, row.kind, row.value), row.key);
            if (rc == SQLITE_OK) rc = update.step() == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
            if (rc != SQLITE_OK) return fail(rc);
            update.reset();
        }
    }
    rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    return std::nullopt;
}

/// The URI SQLite opens `file` by for reading only; `immutable` also skips the locks and the
/// write-ahead log, for a folder where SQLite cannot make the files those need.
std::string readOnlyUri(const fs::path& file, bool immutable) {
    std::string uri = "file:";
    for (const unsigned char c : file.native()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            constexpr const char* kHex = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + (immutable ? "?immutable=1" : "?mode=ro");
}

std::uintmax_t sizeOf(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

}  // namespace

std::int64_t rowChecksum(std::string_view key, SettingKind kind, std::int64_t value) {
    // 64-bit FNV-1a over the key's bytes, the kind and the value's eight bytes.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    auto mix = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    };
    for (const char c : key) mix(static_cast<unsigned char>(c));
    mix(0xff);  // no key byte sequence ends where another key's kind begins
    mix(kind == SettingKind::Int ? 0 : 1);
    for (int i = 0; i < 8; ++i) mix(static_cast<unsigned char>(static_cast<std::uint64_t>(value) >> (8 * i)));
    return static_cast<std::int64_t>(hash);
}

SettingsFile::Opened SettingsFile::openExisting(const fs::path& file, FileAccess access) {
    Opened out;
    // Read before SQLite replays the log: what it would drop without a word is said here.
    std::optional<std::string> salvage = walDamage(withCompanions(file)[1]);
    const bool logHoldsPages = sizeOf(withCompanions(file)[1]) > 32;  // more than a header

    sqlite3* db = nullptr;
    auto open = [&](bool immutable) {
        sqlite3_close(db);
        db = nullptr;
        if (access == FileAccess::ReadWrite)
            return sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        return sqlite3_open_v2(readOnlyUri(file, immutable).c_str(), &db,
                               SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    };
    // A store with nothing in its log is read as the file alone, which makes no files beside it.
    int rc = open(!logHoldsPages);
    if (rc == SQLITE_OK && access == FileAccess::ReadOnly && logHoldsPages &&
        pragmaNumber(db, "PRAGMA schema_version") < 0) {
        // Reading a store in log mode needs its shared-memory file; where that cannot be made, read the
        // file alone. The log is then left out, and what it held is missing.
        rc = open(true);
        if (rc == SQLITE_OK && logHoldsPages && !salvage)
            salvage =
                "its write-ahead log cannot be read in a folder that cannot be written, so the latest "
                "saved changes are missing";
    }
    if (rc != SQLITE_OK) {
        out.state = classify(rc);
        out.reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return out;
    }
    std::unique_ptr<SettingsFile> self(new SettingsFile(db));
    // Until the file is accepted, closing must not checkpoint its WAL into it: a rejected file is
    // moved aside exactly as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    Shape shape = Shape::Current;
    std::optional<Problem> problem = checkIntegrity(db);
    if (problem && problem->state == FileState::Damaged) {
        // SQLite refuses a file shorter than its header says unless told to read it anyway; nothing is
        // ever written through this connection once the file is found damaged.
        sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
    }
    if (problem && problem->state == FileState::Damaged && !checkShape(db, file, shape) &&
        shape == Shape::Current) {
        // Each row carries its checksum, so the rows of a damaged file that pass it are the player's.
        readRows(db, shape, out.rows, out.dropped, Reading::Salvage);
        if (!out.rows.empty()) {
            out.state = FileState::Salvaged;
            out.reason = std::move(problem->reason);
            return out;
        }
        out.dropped.clear();
    }
    if (!problem) problem = checkShape(db, file, shape);
    if (!problem) problem = readRows(db, shape, out.rows, out.dropped);
    if (!problem && !salvage) salvage = lengthFault(db, file, logHoldsPages);
    if (!problem && !salvage && !out.dropped.empty()) {
        salvage = std::to_string(out.dropped.size()) + (out.dropped.size() == 1 ? " value" : " values") +
                  " no longer match their checksum";
    }
    if (!problem && salvage) {
        out.state = FileState::Salvaged;
        out.reason = std::move(*salvage);
        return out;  // closed without a checkpoint, to be set aside as it is
    }
    if (!problem && access == FileAccess::ReadOnly) {
        out.state = FileState::Ok;
        return out;  // every value is read; nothing will ever be written through this handle
    }
    if (!problem && shape == Shape::WithoutChecksums) problem = addChecksums(db, out.rows);
    if (!problem) {
        // journal_mode is persistent in the file; only a store made elsewhere needs the switch, and a
        // store that cannot switch still commits every write, so its failure is not fatal.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        const int setup = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        if (setup != SQLITE_OK) problem = sqliteProblem(db, setup);
    }
    if (!problem && !self->prepareStatements()) problem = Problem{FileState::Unavailable, self->errorText_};
    if (problem) {
        out.state = problem->state;
        out.reason = std::move(problem->reason);
        out.rows.clear();
        out.dropped.clear();
        return out;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    self->accepted_ = true;
    out.state = FileState::Ok;
    out.file = std::move(self);
    return out;
}

SettingsFile::Opened SettingsFile::create(const fs::path& file) {
    const fs::path temp = file.native() + ".new";
    std::error_code ec;
    // Leftovers of an interrupted creation never held a setting.
    for (const auto& leftover : withCompanions(temp)) fs::remove(leftover, ec);

    Opened out;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) out.reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);  // checkpoints the schema into the file and removes its -wal
    if (rc == SQLITE_OK && fs::exists(fs::symlink_status(file, ec))) {
        rc = SQLITE_CANTOPEN;
        out.reason = "another file appeared at that name meanwhile";
    }
    if (rc == SQLITE_OK) {
        fs::rename(temp, file, ec);
        if (ec) {
            rc = SQLITE_CANTOPEN;
            out.reason = "cannot rename " + temp.string() + ": " + ec.message();
        }
    }
    if (rc != SQLITE_OK) {
        for (const auto& leftover : withCompanions(temp)) fs::remove(leftover, ec);
        out.state = FileState::Unavailable;
        return out;
    }
    return openExisting(file);
}

SettingsFile::~SettingsFile() {
    for (sqlite3_stmt* statement : {begin_, commit_, rollback_, put_, erase_}) sqlite3_finalize(statement);
    if (accepted_) checkpoint();  // an accepted store leaves every value in the file itself
    sqlite3_close(db_);
}

bool SettingsFile::checkpoint() {
    // Without waiting: another process reading the store only delays the checkpoint to the next try.
    sqlite3_busy_timeout(db_, 0);
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    return rc == SQLITE_OK;
}

bool SettingsFile::prepareStatements() {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&put_, "INSERT OR REPLACE INTO settings (key, kind, value, checksum) VALUES (?1, ?2, ?3, ?4)"},
        {&erase_, "DELETE FROM settings WHERE key = ?1"},
    };
    for (const auto& [statement, sql] : statements) {
        if (sqlite3_prepare_v2(db_, sql, -1, statement, nullptr) != SQLITE_OK) {
            errorCode_ = sqlite3_errcode(db_);
            errorText_ = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

bool SettingsFile::run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    const bool ok = rc == SQLITE_DONE;
    if (!ok) {
        errorCode_ = rc & 0xff;
        errorText_ = sqlite3_errmsg(db_);
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return ok;
}

bool SettingsFile::apply(std::span<const StoredChange> changes) {
    if (!run(begin_)) return false;
    for (const StoredChange& change : changes) {
        sqlite3_stmt* statement = change.value ? put_ : erase_;
        // An empty view may have a null data pointer, which SQLite would bind as NULL.
        const char* key = change.key.empty() ? "" : change.key.data();
        int rc = sqlite3_bind_text64(statement, 1, key, change.key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (rc == SQLITE_OK && change.value) {
            rc = sqlite3_bind_int64(statement, 2, change.kind == SettingKind::Int ? kKindInt : kKindFloat);
            if (rc == SQLITE_OK) rc = sqlite3_bind_int64(statement, 3, *change.value);
            if (rc == SQLITE_OK)
                rc = sqlite3_bind_int64(statement, 4, rowChecksum(change.key, change.kind, *change.value));
        }
        if (rc != SQLITE_OK) {
            errorCode_ = rc;
            errorText_ = sqlite3_errstr(rc);
            sqlite3_clear_bindings(statement);
        }
        if (rc != SQLITE_OK || !run(statement)) {
            sqlite3_step(rollback_);
            sqlite3_reset(rollback_);
            return false;
        }
    }
    if (!run(commit_)) {
        sqlite3_step(rollback_);
        sqlite3_reset(rollback_);
        return false;
    }
    return true;
}

}  // namespace pavouk::detail
