/*
 * Keeps the game's settings in memory and writes each change through to a database file. load()
 * fills values_ and decides whether there is a file to write to; db_ stays null when there is
 * none, and then setters change memory only. A setter or deleteKey() updates values_, adds the key
 * to unsaved_ and calls flush(), which sends the pending keys and clears them only on success, so
 * a failed write is retried with the next change. endFrame() checkpoints the file once writes have
 * been quiet for a while.
 */
#include "store/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <system_error>

#include "store/move_aside.h"
#include "store/settings_file.h"

namespace pavouk {
namespace {

namespace fs = std::filesystem;

// Packs either kind into the one integer a row holds. An int keeps its value; a float goes in by
// its bits, zero-extended, so it comes back exactly: 1.0f becomes 1065353216. keep() does the
// reverse.
std::int64_t encode(SettingKind kind, int intValue, float floatValue) {
    return kind == SettingKind::Int ? intValue : std::int64_t{std::bit_cast<std::uint32_t>(floatValue)};
}

std::string quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

}  // namespace

Settings::Settings(fs::path file, Log& log) : path_(std::move(file)), log_(log) {}

Settings::~Settings() {
    // Changes that a failed write left behind get one last chance.
    if (!unsaved_.empty()) flush();
}

// Does not return null for a bad file: the object then works from memory, startupProblem_ holds a
// message for the player and persistent() is false.
std::unique_ptr<Settings> Settings::open(const fs::path& file, Log& log) {
    std::unique_ptr<Settings> settings(new Settings(file, log));
    settings->load();
    return settings;
}

namespace {

/// Whether this process may write `path` (false also on a read-only file system).
bool writable(const fs::path& path) {
    // AT_EACCESS asks about the effective user, the one that counts when a file is opened; plain
    // access() checks the real one.
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

std::string valueCount(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " value" : " values");
}

/// "N value(s) could not be trusted and was/were left out".
std::string leftOut(std::size_t n) {
    return valueCount(n) +
           (n == 1 ? " could not be trusted and was left out" : " could not be trusted and were left out");
}

}  // namespace

// Moves the keys out of `rows`, so the caller must not use them afterwards. When a key comes
// twice, the later row wins.
void Settings::keep(std::vector<detail::StoredRow>& rows) {
    for (auto& row : rows) {
        Value value{row.kind, 0, 0.0f};
        if (row.kind == SettingKind::Int) {
            value.intValue = static_cast<int>(row.value);
        } else {
            value.floatValue = std::bit_cast<float>(static_cast<std::uint32_t>(row.value));
        }
        values_.insert_or_assign(std::move(row.key), value);
    }
}

// An existing file is opened for writing, read without writing, left alone as unavailable,
// salvaged, or moved aside to make room for a new one.
void Settings::load() {
    using detail::FileState;
    std::error_code ec;
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);  // a failure shows below
    const fs::path folder = path_.has_parent_path() ? path_.parent_path() : fs::path(".");

    std::string damage;  // why an existing file could not be used
    // symlink_status does not follow the link, so a dangling one counts as existing and is not
    // taken for a first start.
    if (fs::exists(fs::symlink_status(path_, ec))) {
        // SQLite needs to make files beside a store it writes; where it cannot, the store is still
        // the player's progress: read it, and keep this run's changes in memory.
        const bool readOnly = fs::is_directory(folder, ec) && (!writable(folder) || !writable(path_));
        auto opened = detail::SettingsFile::openExisting(
            path_, readOnly ? detail::FileAccess::ReadOnly : detail::FileAccess::ReadWrite);
        // db_ stays null on this path, so flush() returns at once and the file is not written.
        if (readOnly && (opened.state == FileState::Ok || opened.state == FileState::Salvaged)) {
            keep(opened.rows);
            if (opened.state == FileState::Ok) {
                log_.warning("STORE: loaded ", values_.size(), " settings from ", quoted(path_),
                             ", which cannot be written; changes live in memory only for this run");
                startupProblem_ =
                    "Your saved progress was loaded, but its folder cannot be written, so "
                    "changes made now will not be kept.";
            } else {
                log_.error("STORE: the settings file ", quoted(path_), " is damaged (", opened.reason, "); ",
                           valueCount(opened.dropped.size()),
                           " could not be trusted and were left out; loaded ", valueCount(values_.size()),
                           "; it cannot be written, so changes live in memory only for this run");
                startupProblem_ =
                    "Part of your saved progress was damaged and is missing, and its folder "
                    "cannot be written, so changes made now will not be kept.";
            }
            return;
        }
        if (opened.state == FileState::Ok) {
            db_ = std::move(opened.file);
            keep(opened.rows);
            log_.info("STORE: loaded ", values_.size(), " settings from ", quoted(path_));
            return;
        }
        // Unavailable is not the same as damaged: the file is neither moved nor replaced, and a
        // null db_ keeps this run's changes away from it.
        if (opened.state == FileState::Unavailable) {
            log_.error("STORE: cannot read the settings file ", quoted(path_), " (", opened.reason,
                       "); left it untouched; settings live in memory only for this run");
            startupProblem_ =
                "Your saved progress could not be loaded this time, so changes made now will not be kept.";
            return;
        }
        if (opened.state == FileState::Salvaged) {
            salvage(opened.rows, opened.dropped.size(), opened.reason);
            return;
        }
        damage = opened.reason;
        if (readOnly) {
            log_.error("STORE: the settings file ", quoted(path_), " cannot be used (", damage,
                       ") and its folder cannot be written; settings live in memory only for this run");
            startupProblem_ = "Your saved progress could not be read, and changes made now will not be kept.";
            return;
        }
    } else if (fs::exists(detail::withCompanions(path_)[1], ec)) {
        // A -wal without its database is the only remnant of the old store; set it aside with the rest.
        damage = "its database file is missing but its -wal file is present";
    }

    // An empty `damage` here means that no old store was found, so a first start goes straight to
    // create() without a warning.
    if (!damage.empty()) {
        std::string error;
        // The old files must be out of the way before create() below: a -wal left beside a new
        // database would belong to a different one.
        auto moved = detail::moveAside(path_, std::chrono::system_clock::now(), error);
        if (!moved) {
            log_.error("STORE: the settings file ", quoted(path_), " cannot be used (", damage,
                       ") and cannot be moved aside (", error,
                       "); settings live in memory only for this run");
            startupProblem_ = "Your saved progress could not be read, and changes made now will not be kept.";
            return;
        }
        log_.error("STORE: the settings file ", quoted(path_), " cannot be used (", damage,
                   "); moved it aside to ", quoted(*moved), " and started with fresh settings");
        startupProblem_ =
            "Your saved progress could not be read, so the game starts afresh; the old file was kept as " +
            moved->filename().string() + ".";
    }

    auto created = detail::SettingsFile::create(path_);
    if (created.state == FileState::Ok) {
        db_ = std::move(created.file);
        return;
    }
    log_.error("STORE: cannot create the settings file ", quoted(path_), " (", created.reason,
               "); settings live in memory only for this run");
    // After a move the message already says where the old file went, so it is kept.
    if (startupProblem_.empty()) {
        startupProblem_ = "Your progress cannot be saved, because the settings file could not be created.";
    }
}

// Memory is filled first, so the readable values serve this run even if moving the file or
// creating the new one fails. After that the order is move, create, write back.
void Settings::salvage(std::vector<detail::StoredRow>& rows, std::size_t dropped, const std::string& reason) {
    using detail::FileState;
    keep(rows);
    const std::string lost = dropped == 0 ? std::string() : "; " + leftOut(dropped);
    std::string error;
    auto moved = detail::moveAside(path_, std::chrono::system_clock::now(), error);
    if (!moved) {
        log_.error("STORE: the settings file ", quoted(path_), " is damaged (", reason, ")", lost,
                   "; loaded ", valueCount(values_.size()), " but cannot move the file aside (", error,
                   "); settings live in memory only for this run");
        startupProblem_ =
            "Part of your saved progress was damaged and is missing, and changes made now will "
            "not be kept.";
        return;
    }
    log_.error("STORE: the settings file ", quoted(path_), " is damaged (", reason, ")", lost,
               "; moved it aside to ", quoted(*moved), " and kept the ", valueCount(values_.size()),
               " that could be read");
    startupProblem_ =
        "Part of your saved progress was damaged and is missing; what could be read was kept, "
        "and the old file was kept as " +
        moved->filename().string() + ".";

    auto created = detail::SettingsFile::create(path_);
    if (created.state != FileState::Ok) {
        log_.error("STORE: cannot create the settings file ", quoted(path_), " (", created.reason,
                   "); settings live in memory only for this run");
        startupProblem_ += " Changes made now will not be kept.";
        return;
    }
    db_ = std::move(created.file);
    // The new file is empty, so every kept value is marked unsaved for the flush to write. If that
    // fails, they stay queued for the next change.
    for (const auto& [key, value] : values_) unsaved_.insert(key);
    flush();
}

void Settings::endFrame(World&) {
    settle(std::chrono::steady_clock::now());
}

// A checkpoint copies the write-ahead log into the database file. Each commit restarts the wait,
// so changes that follow one another closely share one checkpoint.
void Settings::settle(std::chrono::steady_clock::time_point now) {
    if (!db_ || !uncheckpointed_ || now - lastCommit_ < kQuietBeforeCheckpoint) return;
    if (db_->checkpoint()) {
        uncheckpointed_ = false;
    } else {
        lastCommit_ = now;  // busy elsewhere: try again after another quiet spell
    }
}

// A key stored as the other kind counts as missing: after setFloat("volume", 0.5f),
// getInt("volume", 7) gives 7, although hasKey("volume") is true.
int Settings::getInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.kind == SettingKind::Int ? it->second.intValue : defaultValue;
}

float Settings::getFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.kind == SettingKind::Float ? it->second.floatValue
                                                                        : defaultValue;
}

void Settings::setInt(std::string_view key, int value) {
    store(key, Value{SettingKind::Int, value, 0.0f});
}

void Settings::setFloat(std::string_view key, float value) {
    store(key, Value{SettingKind::Float, 0, value});
}

bool Settings::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Settings::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    // The key is queued though its value is gone; flush() reads that combination as a deletion.
    unsaved_.emplace(key);
    flush();
}

std::vector<SettingEntry> Settings::entries() const {
    std::vector<SettingEntry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_)
        out.push_back({key, value.kind, value.intValue, value.floatValue});
    return out;
}

// When false, changes last only as long as this object.
bool Settings::persistent() const {
    return db_ != nullptr;
}

void Settings::store(std::string_view key, const Value& value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        // Comparing encoded bits instead of floats lets a NaN equal itself and keeps 0.0f and
        // -0.0f apart. The kind must match too, since int 0 and float 0.0f both encode to 0.
        const Value& old = it->second;
        // Rewriting what the file already holds is skipped: several writers reset flags on every start.
        if (encode(old.kind, old.intValue, old.floatValue) ==
                encode(value.kind, value.intValue, value.floatValue) &&
            old.kind == value.kind && !unsaved_.contains(key)) {
            // A key still in unsaved_ does not get here: its last write did not succeed, so
            // setting the same value again must retry it.
            return;
        }
        it->second = value;
    }
    unsaved_.emplace(key);
    flush();
}

// Sends the current value of each pending key, so failed changes to one key collapse: after 1, 2
// and 3 only the 3 is written.
void Settings::flush() {
    if (!db_) return;
    std::vector<detail::StoredChange> changes;
    changes.reserve(unsaved_.size());
    for (const std::string& key : unsaved_) {
        auto it = values_.find(key);
        if (it == values_.end()) {
            // No value means delete; the kind is just a filler.
            changes.push_back({key, SettingKind::Int, std::nullopt});
        } else {
            const Value& v = it->second;
            changes.push_back({key, v.kind, encode(v.kind, v.intValue, v.floatValue)});
        }
    }
    if (db_->apply(changes)) {
        unsaved_.clear();
        uncheckpointed_ = true;
        // Starts the quiet spell that settle() waits for.
        lastCommit_ = std::chrono::steady_clock::now();
        return;
    }
    // Once per kind of failure: a setter called every frame must not flood the log.
    if (reportedWriteErrors_.insert(db_->errorCode()).second) {
        log_.error("STORE: cannot save settings to ", quoted(path_), " (", db_->errorText(),
                   "); keeping the values in memory and retrying with the next change");
    }
}

}  // namespace pavouk
