// Damage that leaves most of a store readable: a write-ahead log hit after the fact, a file cut
// short, a value whose bytes changed. SQLite itself reads each of these without complaint and hands
// back fewer or different values; the store must say so, keep what it can trust, and set the
// original aside intact.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "store/settings.h"
#include "store_files.h"
#include "temp_dir.h"

namespace pavouk {
namespace {

namespace fs = std::filesystem;
using store_test::readBytes;
using store_test::TempDir;
using store_test::writeAndVanish;
using store_test::writeBytes;

constexpr int kKeys = 40;

std::string key(int i) {
    return "key-" + std::to_string(i);
}

void writeKeys(Settings& s) {
    for (int i = 0; i < kKeys; ++i) s.setInt(key(i), 1000 + i);
}

// Every value the store holds is one that was written; returns how many of the written it holds.
int checkedValues(const Settings& s) {
    int held = 0;
    for (int i = 0; i < kKeys; ++i) {
        if (!s.hasKey(key(i))) continue;
        EXPECT_EQ(s.getInt(key(i), -1), 1000 + i) << key(i) << " holds a value that was never written";
        ++held;
    }
    return held;
}

std::vector<fs::path> setAside(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("settings.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
            found.push_back(entry.path());
    }
    return found;
}

std::uint32_t bigEndian(const std::string& b, std::size_t at) {
    return std::uint32_t{static_cast<unsigned char>(b[at])} << 24 |
           std::uint32_t{static_cast<unsigned char>(b[at + 1])} << 16 |
           std::uint32_t{static_cast<unsigned char>(b[at + 2])} << 8 | static_cast<unsigned char>(b[at + 3]);
}

// Offset of frame `i` in a write-ahead log.
std::size_t frameAt(const std::string& wal, std::size_t i) {
    return 32 + i * (24 + bigEndian(wal, 8));
}

std::size_t frameCount(const std::string& wal) {
    return (wal.size() - 32) / (24 + bigEndian(wal, 8));
}

struct WalCase {
    const char* name;
    std::function<void(std::string&)> change;
    bool reported;  // false: what a crash in the middle of a write leaves, which loses nothing acknowledged
    int heldAtLeast;
};

TEST(PartialDamageTest, AWriteAheadLogDamagedAfterTheFactIsReportedAndWhatItHeldBeforeIsKept) {
    const WalCase cases[] = {
        {"a bit of the first frame's page flipped",
         [](std::string& w) { w[frameAt(w, 0) + 24 + 100] ^= 0x10; }, true, 0},
        {"the salt of a frame in the middle flipped",
         [](std::string& w) { w[frameAt(w, frameCount(w) / 2) + 9] ^= 1; }, true, 1},
        {"the log's header checksum flipped", [](std::string& w) { w[25] ^= 0x40; }, true, 0},
        {"the last frame broken off in the middle, as a crash leaves it",
         [](std::string& w) { w.resize(frameAt(w, frameCount(w) - 1) + 24 + 10); }, false, kKeys - 1},
    };
    for (const WalCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "settings.db";
        const fs::path wal = file.string() + "-wal";
        ASSERT_TRUE(writeAndVanish(file, writeKeys));
        std::string bytes = readBytes(wal);
        ASSERT_GE(frameCount(bytes), static_cast<std::size_t>(kKeys)) << "the writes are in the log";
        c.change(bytes);
        writeBytes(wal, bytes);

        Log log;
        LogCapture capture(log);
        {
            auto s = Settings::open(file, log);
            EXPECT_TRUE(s->persistent());
            const int held = checkedValues(*s);
            EXPECT_GE(held, c.heldAtLeast);
            if (!c.reported) {
                EXPECT_EQ(s->startupProblem(), "");
                EXPECT_EQ(capture.count(LogLevel::Error), 0u);
                EXPECT_TRUE(setAside(dir.path()).empty());
                continue;
            }
            EXPECT_LT(held, kKeys) << "the damage was meant to cost something";
            const auto moved = setAside(dir.path());
            ASSERT_EQ(moved.size(), 1u);
            EXPECT_EQ(readBytes(moved[0].string() + "-wal"), bytes) << "the damaged log is kept as it was";
            EXPECT_NE(s->startupProblem(), "");
            EXPECT_NE(s->startupProblem().find(moved[0].filename().string()), std::string::npos);
            EXPECT_EQ(capture.count(LogLevel::Error, "write-ahead log"), 1u);
            s->setInt("level", 2);
        }
        // What was kept, and what came after, is in the fresh store.
        capture.clear();
        auto again = Settings::open(file, log);
        EXPECT_EQ(again->startupProblem(), "");
        EXPECT_EQ(again->getInt("level"), 2);
        EXPECT_GE(checkedValues(*again), c.heldAtLeast);
        EXPECT_EQ(capture.count(LogLevel::Error), 0u);
    }
}

// A closed store with 400 values, every one in the file itself.
void writeClosedStore(const fs::path& file) {
    Log log;
    auto s = Settings::open(file, log);
    for (int i = 0; i < 400; ++i) s->setInt("row-" + std::to_string(i), 7000 + i);
    s->setFloat("needle", 1.5f);
}

struct FileCase {
    const char* name;
    std::function<void(std::string&)> change;
    int keptAtLeast;
};

TEST(PartialDamageTest, AFileCutShortOrAValueChangedIsReportedAndNoChangedValueIsLoaded) {
    const FileCase cases[] = {
        {"the last byte missing", [](std::string& b) { b.pop_back(); }, 400},
        // Reading stops at the missing page: the rows before it in key order are kept.
        {"the last page missing", [](std::string& b) { b.resize(b.size() - 4096); }, 50},
        {"a bit of a stored value flipped",
         [](std::string& b) {
             // The row's bytes: the key, then the value (the kind 1 takes no bytes of its own). The
             // key's index holds the key too, followed by the row number instead.
             const auto at = b.find("needle\x3f\xc0");
             ASSERT_NE(at, std::string::npos);
             b[at + 6] ^= 0x01;
         },
         400},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "settings.db";
        writeClosedStore(file);
        ASSERT_FALSE(fs::exists(file.string() + "-wal")) << "closing leaves every value in the file";
        std::string bytes = readBytes(file);
        c.change(bytes);
        writeBytes(file, bytes);

        Log log;
        LogCapture capture(log);
        auto s = Settings::open(file, log);
        const auto moved = setAside(dir.path());
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(readBytes(moved[0]), bytes);
        EXPECT_NE(s->startupProblem(), "");
        EXPECT_EQ(capture.count(LogLevel::Error, file.string()), 1u);
        // Whatever was kept is exactly what was written.
        int kept = 0;
        for (const SettingEntry& e : s->entries()) {
            if (e.key == "needle") {
                EXPECT_EQ(e.kind, SettingKind::Float);
                EXPECT_EQ(e.floatValue, 1.5f);
            } else {
                ASSERT_TRUE(e.key.starts_with("row-")) << e.key;
                EXPECT_EQ(e.intValue, 7000 + std::stoi(e.key.substr(4))) << e.key;
            }
            ++kept;
        }
        EXPECT_GE(kept, c.keptAtLeast) << "the rest of the progress is kept";
        s.reset();
        EXPECT_EQ(Settings::open(file, log)->entries().size(), static_cast<std::size_t>(kept));
    }
}

TEST(PartialDamageTest, AStoreFromBeforeChecksumsIsReadThenCheckedFromThenOn) {
    TempDir dir;
    const fs::path file = dir / "settings.db";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        const std::string sql =
            "PRAGMA journal_mode=WAL;"
            "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value INTEGER NOT "
            "NULL);"
            "INSERT INTO settings VALUES ('level', 0, 3), ('needle', 1, " +
            std::to_string(std::bit_cast<std::uint32_t>(2500.5f)) + ");";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    Log log;
    LogCapture capture(log);
    {
        auto s = Settings::open(file, log);
        EXPECT_EQ(s->startupProblem(), "");
        EXPECT_EQ(s->getInt("level"), 3);
        EXPECT_EQ(s->getFloat("needle"), 2500.5f);
    }
    EXPECT_EQ(capture.count(LogLevel::Error), 0u);
    {
        auto s = Settings::open(file, log);
        EXPECT_EQ(s->startupProblem(), "");
        EXPECT_EQ(s->entries().size(), 2u);
    }
    // The values now carry checksums: a changed one is caught.
    std::string bytes = readBytes(file);
    const auto at = bytes.find("needle\x45\x1c");  // 2500.5f begins 0x451c
    ASSERT_NE(at, std::string::npos);
    bytes[at + 6] ^= 0x01;
    writeBytes(file, bytes);
    auto s = Settings::open(file, log);
    EXPECT_NE(s->startupProblem(), "");
    EXPECT_FALSE(s->hasKey("needle"));
    EXPECT_EQ(s->getInt("level"), 3);
}

TEST(PartialDamageTest, ValuesMoveIntoTheFileOnceWritesPauseAndAtClose) {
    TempDir dir;
    const fs::path file = dir / "settings.db";
    const fs::path wal = file.string() + "-wal";
    Log log;
    auto s = Settings::open(file, log);
    for (int i = 0; i < 30; ++i) s->setInt(key(i), 1000 + i);
    const auto written = std::chrono::steady_clock::now();
    EXPECT_GT(fs::file_size(wal), 0u) << "a burst of writes goes to the log first";
    s->settle(written);
    EXPECT_GT(fs::file_size(wal), 0u) << "no checkpoint in the middle of a burst";
    s->settle(written + Settings::kQuietBeforeCheckpoint + std::chrono::milliseconds(10));
    EXPECT_EQ(fs::file_size(wal), 0u) << "once writes pause the log is emptied into the file";

    s->setInt("level", 5);
    EXPECT_GT(fs::file_size(wal), 0u);
    s.reset();
    EXPECT_FALSE(fs::exists(wal)) << "closing leaves nothing in a log";
    EXPECT_EQ(Settings::open(file, log)->getInt("level"), 5);
}

}  // namespace
}  // namespace pavouk
