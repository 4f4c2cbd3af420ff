#include "store/settings_file.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <system_error>

#include "store/move_aside.h"

namespace pavouk::detail {
namespace {

namespace fs = std::filesystem;

// A write blocked by another process holding the lock waits this long before it fails (and is retried
// with the next change); long enough for a checkpoint, short enough not to stall a frame for long.
constexpr int kBusyTimeoutMs = 100;

constexpr const char* kCreateSchema =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value INTEGER NOT NULL);";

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

std::optional<Problem> checkShape(sqlite3* db, const fs::path& file) {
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
    if (found != "key, kind, value") {
        return Problem{FileState::Damaged,
                       "its settings table has columns (" + found + ") instead of (key, kind, value)"};
    }
    if (!keyIsPrimary)
        return Problem{FileState::Damaged, "its settings table is not keyed by its key column"};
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

std::optional<Problem> readRows(sqlite3* db, std::vector<StoredRow>& rows) {
    Statement select(db, "SELECT key, kind, value FROM settings");
    if (select.prepareResult() != SQLITE_OK) return sqliteProblem(db, select.prepareResult());
    int rc;
    while ((rc = select.step()) == SQLITE_ROW) {
        if (auto fault = rowFault(select)) {
            return Problem{FileState::Damaged,
                           "the row with key \"" + select.text(0) + "\" is malformed: " + *fault};
        }
        rows.push_back({select.text(0), select.integer(1) == kKindInt ? SettingKind::Int : SettingKind::Float,
                        select.integer(2)});
    }
    if (rc != SQLITE_DONE) return sqliteProblem(db, rc);
    return std::nullopt;
}

}  // namespace

SettingsFile::Opened SettingsFile::openExisting(const fs::path& file) {
    Opened out;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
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

    std::optional<Problem> problem = checkIntegrity(db);
    if (!problem) problem = checkShape(db, file);
    if (!problem) problem = readRows(db, out.rows);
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
        return out;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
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
    sqlite3_close(db_);
}

bool SettingsFile::prepareStatements() {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&put_, "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?1, ?2, ?3)"},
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
