// Files that are not a usable store: each is set aside intact, reported, and replaced by a fresh store.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "store/move_aside.h"
#include "store/settings.h"
#include "store_files.h"
#include "temp_dir.h"

namespace pavouk {
namespace {

namespace fs = std::filesystem;
using store_test::readBytes;
using store_test::TempDir;
using store_test::writeBytes;

// The only float in the good store and the only key not named key-N, so tests can find its bytes
// in the raw file and check its value apart from the others.
constexpr const char* kNeedle = "needle-key-for-corruption";

// A healthy store spanning several pages, closed cleanly (so no -wal is left).
void writeGoodStore(const fs::path& file) {
    Log log;
    auto s = Settings::open(file, log);
    // Each value repeats the number in its key, so a reader can check a row from its name alone:
    // key-37 must hold 37.
    for (int i = 0; i < 400; ++i) s->setInt("key-" + std::to_string(i), i);
    s->setFloat(kNeedle, 1.5f);
}

// A database made with SQLite directly from `sql`, standing in for files of other shapes.
void writeDatabase(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Rewrites the whole file from memory, so `change` may also resize the bytes. A failed ASSERT
// inside `change` returns from that callback only, and the file is then written back as the
// callback left it.
void changeBytes(const fs::path& file, const std::function<void(std::string&)>& change) {
    std::string bytes = readBytes(file);
    change(bytes);
    writeBytes(file, bytes);
}

// SQLite keeps the page size at offset 16 as a big-endian 16-bit number. Bytes 0x10 0x00 give
// 4096; 65536 does not fit in 16 bits and is stored as 1. The unsigned casts keep bytes above 0x7f
// from turning negative. Needs at least 18 bytes.
std::size_t pageSize(const std::string& bytes) {
    const auto size = static_cast<std::size_t>(static_cast<unsigned char>(bytes[16]) << 8 |
                                               static_cast<unsigned char>(bytes[17]));
    return size == 1 ? 65536 : size;
}

// The files in `dir` that the store set aside: main files only, not their -wal/-shm.
std::vector<fs::path> setAside(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
        // Entries are not filtered by type, so a directory that was set aside counts as well. A
        // companion shares its main file's prefix and would otherwise make one incident look like
        // two.
        if (name.starts_with("settings.db.corrupt-") && !companion) found.push_back(entry.path());
    }
    return found;
}

// One way to spoil a store: `name` labels failures, and `make` puts the damaged thing at a path
// where nothing exists yet.
struct Damage {
    const char* name;
    std::function<void(const fs::path&)> make;
};

const std::vector<Damage>& damages() {
    static const std::vector<Damage> list = {
        {"empty file", [](const fs::path& f) { writeBytes(f, ""); }},
        {"random garbage",
         [](const fs::path& f) {
             // The fixed seed gives the same 8192 bytes on every run, so a failure can be
             // repeated.
             std::mt19937 random(7);
             std::string bytes(8192, '\0');
             for (char& c : bytes) c = static_cast<char>(random());
             writeBytes(f, bytes);
         }},
        {"header magic flipped",
         [](const fs::path& f) {
             writeGoodStore(f);
             changeBytes(f, [](std::string& b) {
                 // The first 16 bytes are SQLite's header string. Only they change, so all the
                 // rows are still there behind a file that no longer identifies itself as a
                 // database.
                 for (int i = 0; i < 16; ++i) b[i] = static_cast<char>(~b[i]);
             });
         }},
        {"page size in the header flipped",
         [](const fs::path& f) {
             writeGoodStore(f);
             // A valid page size is a power of two, so its high byte has at most one bit set.
             // Flipping the four bits of 0x5a leaves at least three set, which is never a power of
             // two: 4096 (0x1000) becomes 0x4a00, or 18944.
             changeBytes(f, [](std::string& b) { b[16] = static_cast<char>(b[16] ^ 0x5a); });
         }},
        {"page type of the table's root flipped",
         [](const fs::path& f) {
             writeGoodStore(f);
             // Pages count from 1, so offset pageSize is the start of page 2, whose first byte is
             // its b-tree type. SQLite knows the types 0x02, 0x05, 0x0a and 0x0d, and inverting
             // any of them gives none of these: 0x05 becomes 0xfa.
             changeBytes(f, [](std::string& b) { b[pageSize(b)] = static_cast<char>(~b[pageSize(b)]); });
         }},
        {"byte inside a stored key flipped",
         [](const fs::path& f) {
             writeGoodStore(f);
             changeBytes(f, [](std::string& b) {
                 // The key is stored twice, in the table row and in the primary key's index. find
                 // returns the first copy in the file and only that one is changed, so the two
                 // disagree while each page stays well formed.
                 const auto at = b.find(kNeedle);
                 ASSERT_NE(at, std::string::npos);
                 b[at] = static_cast<char>(b[at] ^
                                           0x20);  // 'n' -> 'N': still text, no longer what the index says
             });
         }},
        {"truncated to half",
         [](const fs::path& f) {
             writeGoodStore(f);
             // The header at the front survives and still describes the full-length database, so
             // the loss shows only when the size is compared or a missing page is wanted.
             changeBytes(f, [](std::string& b) { b.resize(b.size() / 2); });
         }},
        {"a directory in its place", [](const fs::path& f) { fs::create_directory(f); }},
        {"no settings table", [](const fs::path& f) { writeDatabase(f, "CREATE TABLE other (x INTEGER);"); }},
        {"wrong columns",
         [](const fs::path& f) {
             writeDatabase(f,
                           "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT);"
                           "INSERT INTO settings VALUES ('level', '3');");
         }},
        {"key not the primary key",
         [](const fs::path& f) {
             // The table is empty, so the schema alone has to give it away.
             writeDatabase(f, "CREATE TABLE settings (key TEXT, kind INTEGER, value INTEGER);");
         }},
        {"unknown kind",
         [](const fs::path& f) {
             // The 'level' row would be valid by itself. It must still not be carried over, which
             // the shared test checks by expecting no "level" after opening.
             writeDatabase(f,
                           "CREATE TABLE settings (key TEXT PRIMARY KEY, kind INTEGER, value INTEGER);"
                           "INSERT INTO settings VALUES ('level', 0, 3), ('xp', 7, 1000);");
         }},
        {"text value",
         [](const fs::path& f) {
             writeDatabase(f,
                           "CREATE TABLE settings (key TEXT PRIMARY KEY, kind INTEGER, value);"
                           "INSERT INTO settings VALUES ('level', 0, 'three');");
         }},
        {"integer out of range",
         [](const fs::path& f) {
             // SQLite integers have 64 bits, so the file holds this value without trouble, but it
             // is above 2147483647, the largest 32-bit int.
             writeDatabase(f,
                           "CREATE TABLE settings (key TEXT PRIMARY KEY, kind INTEGER, value INTEGER);"
                           "INSERT INTO settings VALUES ('money', 0, 9999999999);");
         }},
        {"float bits out of range",
         [](const fs::path& f) {
             // Kind 1 stores a float as its 32-bit pattern read as an unsigned number, 0 to
             // 4294967295, so -1 is no float's pattern.
             writeDatabase(f,
                           "CREATE TABLE settings (key TEXT PRIMARY KEY, kind INTEGER, value INTEGER);"
                           "INSERT INTO settings VALUES ('xp', 1, -1);");
         }},
        {"null key",
         [](const fs::path& f) {
             // SQLite accepts NULL in a primary key that is neither INTEGER nor declared NOT NULL,
             // so this insert succeeds.
             writeDatabase(f,
                           "CREATE TABLE settings (key TEXT PRIMARY KEY, kind INTEGER, value INTEGER);"
                           "INSERT INTO settings VALUES (NULL, 0, 1);");
         }},
    };
    return list;
}

TEST(DamagedStoreTest, IsSetAsideIntactReportedAndReplacedByAFreshStore) {
    for (const Damage& damage : damages()) {
        SCOPED_TRACE(damage.name);
        // A new folder for each case, so the count of set-aside files below concerns this case
        // alone.
        TempDir dir;
        const fs::path file = dir / "settings.db";
        damage.make(file);
        const bool wasDirectory = fs::is_directory(file);
        // Read before opening, because opening moves the file away. A directory has no bytes to
        // compare, so only its type is checked later.
        const std::string original = wasDirectory ? "" : readBytes(file);

        Log log;
        LogCapture capture(log);
        std::size_t kept = 0;
        {
            auto s = Settings::open(file, log);
            EXPECT_TRUE(s->persistent());
            // Rows that pass their checksum may be kept from a damaged store, but nothing else.
            for (const SettingEntry& e : s->entries()) {
                if (e.key == kNeedle) {
                    EXPECT_EQ(e.floatValue, 1.5f);
                } else {
                    // Must be an ASSERT: on a key of another form, substr or stoi below could
                    // throw.
                    ASSERT_TRUE(e.key.starts_with("key-")) << e.key;
                    EXPECT_EQ(e.intValue, std::stoi(e.key.substr(4))) << e.key;
                }
            }
            // Counted before "level" and "xp" are added below, so that the reopened store can be
            // expected to hold exactly two more.
            kept = s->entries().size();
            EXPECT_FALSE(s->hasKey("level"));

            const auto moved = setAside(dir.path());
            ASSERT_EQ(moved.size(), 1u);
            if (wasDirectory) {
                EXPECT_TRUE(fs::is_directory(moved[0]));
            } else {
                EXPECT_EQ(readBytes(moved[0]), original);
            }
            EXPECT_NE(s->startupProblem(), "");
            EXPECT_NE(s->startupProblem().find(moved[0].filename().string()), std::string::npos);

            std::size_t naming = 0;
            for (const LogLine& line : capture.lines()) {
                // Each matching line adds 1. The quotes are part of the search because the old
                // path is a prefix of the new one: without the closing quote, settings.db would
                // also be found inside settings.db.corrupt-... and a line naming only the new file
                // would pass.
                naming += line.level == LogLevel::Error && line.text.starts_with("STORE: ") &&
                          line.text.find("\"" + file.string() + "\"") != std::string::npos &&
                          line.text.find("\"" + moved[0].string() + "\"") != std::string::npos;
            }
            EXPECT_EQ(naming, 1u) << "no error naming both the file and its new name";

            s->setInt("level", 3);
            s->setFloat("xp", 1000.0f);
        }
        // Drops the error from the first opening, so the count below covers the second opening
        // only.
        capture.clear();
        auto again = Settings::open(file, log);
        EXPECT_EQ(again->startupProblem(), "");
        EXPECT_EQ(again->getInt("level"), 3);
        EXPECT_EQ(again->getFloat("xp"), 1000.0f);
        EXPECT_EQ(again->entries().size(), kept + 2)
            << "what was kept, and nothing more, is in the fresh store";
        EXPECT_EQ(capture.count(LogLevel::Error), 0u);
        EXPECT_EQ(setAside(dir.path()).size(), 1u);
    }
}

TEST(DamagedStoreTest, DamageNeverOverwritesAnEarlierSetAsideFile) {
    TempDir dir;
    const fs::path file = dir / "settings.db";
    Log log;
    // The three rounds follow each other quickly, so names built from the time alone could
    // collide.
    for (const char* garbage : {"first garbage", "second garbage", "third garbage"}) {
        writeBytes(file, std::string(garbage) + std::string(600, '!'));
        auto s = Settings::open(file, log);
        s.reset();
        // Removes the fresh store that replaced the garbage, so the next round again starts from a
        // damaged file only.
        fs::remove(file);
    }
    auto moved = setAside(dir.path());
    ASSERT_EQ(moved.size(), 3u);
    std::vector<std::string> contents;
    for (const auto& path : moved) contents.push_back(readBytes(path).substr(0, 6));
    // Directory order is unspecified, so the contents are sorted before they are compared.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first ", "second", "third "}));
}

TEST(DamagedStoreTest, MoveAsideAddsACounterAndCarriesTheCompanions) {
    TempDir dir;
    const fs::path file = dir / "settings.db";
    // Both calls get the same time, which forces the name collision that the "-2" suffix has to
    // resolve.
    const auto now = std::chrono::system_clock::now();
    std::string error;

    writeBytes(file, "one");
    writeBytes(file.string() + "-wal", "one-wal");
    auto first = detail::moveAside(file, now, error);
    ASSERT_TRUE(first) << error;

    writeBytes(file, "two");
    auto second = detail::moveAside(file, now, error);
    ASSERT_TRUE(second) << error;

    EXPECT_TRUE(first->filename().string().starts_with("settings.db.corrupt-"));
    EXPECT_EQ(second->string(), first->string() + "-2");
    EXPECT_EQ(readBytes(*first), "one");
    // SQLite looks for a log under the database's name plus "-wal", so the log must take the new
    // name too or the set-aside pair would no longer belong together.
    EXPECT_EQ(readBytes(first->string() + "-wal"), "one-wal");
    EXPECT_EQ(readBytes(*second), "two");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));
}

TEST(DamagedStoreTest, AnOrphanedWalIsSetAsideBeforeAFreshStoreIsMade) {
    TempDir dir;
    const fs::path file = dir / "settings.db";
    // There is no main file, only the log. Left in place, it would sit under the name SQLite uses
    // for the new store's own log.
    writeBytes(file.string() + "-wal", "frames of a lost database");
    Log log;
    LogCapture capture(log);
    auto s = Settings::open(file, log);
    EXPECT_TRUE(s->persistent());
    EXPECT_NE(s->startupProblem(), "");
    EXPECT_EQ(capture.count(LogLevel::Error, file.string()), 1u);

    std::vector<fs::path> wals;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        // setAside() skips companions, so the moved log needs its own scan.
        if (name.starts_with("settings.db.corrupt-") && name.ends_with("-wal")) wals.push_back(entry.path());
    }
    ASSERT_EQ(wals.size(), 1u);
    EXPECT_EQ(readBytes(wals[0]), "frames of a lost database");
    s->setInt("level", 1);
    s.reset();
    EXPECT_EQ(Settings::open(file, log)->getInt("level"), 1);
}

TEST(DamagedStoreTest, AStoreInUseElsewhereIsLeftAloneAndTheRunKeepsMemoryOnly) {
    TempDir dir;
    const fs::path file = dir / "settings.db";
    {
        Log quiet;
        Settings::open(file, quiet)->setInt("level", 5);
    }
    // Read before the other connection opens, and again only after it closes: POSIX drops a
    // process's locks on a file when it closes any descriptor for it, so a read in between could
    // release the lock under test.
    const std::string original = readBytes(file);

    // An exclusive-mode connection keeps every other process out of the file, readers included.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the lock at once. In exclusive locking mode COMMIT ends the
    // transaction but keeps the lock until the connection closes.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);

    Log log;
    LogCapture capture(log);
    auto s = Settings::open(file, log);
    EXPECT_FALSE(s->persistent());
    EXPECT_NE(s->startupProblem(), "");
    EXPECT_EQ(capture.count(LogLevel::Error, file.string()), 1u);
    // Being locked is not damage, so the file must not be moved away from the connection that is
    // using it.
    EXPECT_TRUE(setAside(dir.path()).empty());
    s->setInt("level", 9);  // memory only
    EXPECT_EQ(s->getInt("level"), 9);
    s.reset();
    sqlite3_close(other);

    EXPECT_EQ(readBytes(file), original);
    auto later = Settings::open(file, log);
    EXPECT_EQ(later->startupProblem(), "");
    EXPECT_EQ(later->getInt("level"), 5);
}

TEST(UnwritableStoreTest, ParentThatIsAFileKeepsSettingsInMemory) {
    TempDir dir;
    // A regular file where a folder is needed makes creating the path fail for every user, root
    // included, which permission bits would not.
    writeBytes(dir / "blocker", "not a directory");
    const fs::path file = dir / "blocker" / "pavouk" / "settings.db";
    Log log;
    LogCapture capture(log);
    auto s = Settings::open(file, log);
    EXPECT_FALSE(s->persistent());
    EXPECT_NE(s->startupProblem(), "");
    EXPECT_EQ(capture.count(LogLevel::Error, file.string()), 1u);
    s->setInt("level", 2);
    s->setFloat("xp", 1500.0f);
    s->deleteKey("level");
    EXPECT_FALSE(s->hasKey("level"));
    EXPECT_EQ(s->getFloat("xp"), 1500.0f);
    EXPECT_EQ(capture.count(LogLevel::Error), 1u);  // memory-only writes are not failures to repeat
    EXPECT_EQ(readBytes(dir / "blocker"), "not a directory");
}

// Sorted, so that listings taken before and after can be compared with ==.
std::vector<std::string> names(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(UnwritableStoreTest, AStoreThatCannotBeWrittenIsLoadedAndTheRunKeepsItsChangesInMemory) {
    TempDir dir;
    // Readable by the unprivileged user the cases run as, as a player's own files are.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    const fs::path readOnlyFolder = dir / "read-only folder";
    const fs::path readOnlyLogFolder = dir / "read-only folder, values in the log";
    const fs::path readOnlyFile = dir / "read-only file";
    const fs::path empty = dir / "read-only empty folder";
    fs::create_directory(empty);
    {
        Log quiet;
        for (const auto& d : {readOnlyFolder, readOnlyFile}) {
            auto s = Settings::open(d / "settings.db", quiet);
            s->setInt("level", 4);
            s->setFloat("xp", 2500.5f);
        }
    }
    ASSERT_TRUE(store_test::writeAndVanish(readOnlyLogFolder / "settings.db", [](Settings& s) {
        s.setInt("level", 4);
        s.setFloat("xp", 2500.5f);
    }));
    // Shows that this folder really has values in its log; with an empty log it would only repeat
    // the plain read-only folder case.
    ASSERT_GT(fs::file_size(readOnlyLogFolder / "settings.db-wal"), 0u);
    constexpr auto kReadable = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    // Done only after the stores are written. Without write permission on the folder, SQLite
    // cannot create -wal or -shm files there either; the execute bits stay so that files inside
    // can still be reached.
    for (const auto& d : {readOnlyFolder, readOnlyLogFolder, empty})
        fs::permissions(d, kReadable, fs::perm_options::replace);
    // The reverse case: new files can be created in the folder, but the database itself cannot be
    // written.
    fs::permissions(readOnlyFile, fs::perms::all, fs::perm_options::replace);
    fs::permissions(readOnlyFile / "settings.db",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);

    struct Before {
        fs::path folder;
        std::vector<std::string> names;
        std::string bytes;
    };
    std::vector<Before> before;
    // The empty folder is left out because it has no settings.db to read; it is checked separately
    // at the end.
    for (const auto& d : {readOnlyFolder, readOnlyLogFolder, readOnlyFile})
        before.push_back({d, names(d), readBytes(d / "settings.db")});

    // Root is not bound by permission bits, so the checks run unprivileged. Failures are gathered
    // as lines of text and returned, and an empty string means that every check held.
    const std::string failures = store_test::asUnprivileged([&] {
        std::string out;
        auto check = [&out](bool ok, const std::string& what) {
            if (!ok) out += what + "\n";
        };
        for (const Before& b : before) {
            const std::string where = b.folder.filename().string() + ": ";
            Log log;
            LogCapture capture(log);
            auto s = Settings::open(b.folder / "settings.db", log);
            check(s->getInt("level") == 4 && s->getFloat("xp") == 2500.5f,
                  where + "the stored values are shown");
            check(!s->persistent(), where + "not persistent");
            check(s->startupProblem().find("will not be kept") != std::string::npos,
                  where + "the player is told: " + s->startupProblem());
            check(capture.count(LogLevel::Warning, "cannot be written") == 1, where + "one warning");
            check(capture.count(LogLevel::Error) == 0, where + "no error");
            s->setInt("level", 8);
            s->deleteKey("xp");
            check(s->getInt("level") == 8 && !s->hasKey("xp"), where + "changes are kept in memory");
            check(capture.count(LogLevel::Error) == 0, where + "memory-only writes are not failures");
        }
        Log log;
        auto s = Settings::open(empty / "settings.db", log);
        check(!s->persistent() && !s->startupProblem().empty(), "no store can be made in a read-only folder");
        s->setInt("level", 8);
        check(s->getInt("level") == 8, "the run still keeps its changes");
        return out;
    });
    EXPECT_EQ(failures, "");
    for (const Before& b : before) {
        // Comparing names catches a -wal, -shm or set-aside file left behind; comparing bytes
        // catches a change to the database itself.
        EXPECT_EQ(names(b.folder), b.names) << b.folder;
        EXPECT_EQ(readBytes(b.folder / "settings.db"), b.bytes) << b.folder;
    }
    EXPECT_TRUE(fs::is_empty(empty));
}

}  // namespace
}  // namespace pavouk
