/*
 * Exercises the settings store through its public interface on a real SQLite file in a temporary
 * folder. Most checks write through one store, close it and open a second on the same path, so
 * that what is read comes from the file and not from memory. A log capture shared by the fixture
 * shows whether a save failed. LockedSettingsTest adds a second SQLite connection that holds the
 * write lock, which makes saves fail on demand and also reveals whether a write was attempted at
 * all.
 */
#include "store/settings.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace pavouk {
namespace {

namespace fs = std::filesystem;
using store_test::TempDir;
using namespace std::string_literals;

class SettingsTest : public ::testing::Test {
protected:
    std::unique_ptr<Settings> openStore() { return Settings::open(file_, log_); }

    TempDir dir_;
    // Built from dir_, so it must be declared after it. The two folder levels do not exist yet,
    // which leaves their creation to the store.
    fs::path file_ = dir_ / "nested" / "data" / "settings.db";
    Log log_;
    // Attached to log_, so it must stay declared after it.
    LogCapture capture_{log_};
};

TEST_F(SettingsTest, FreshStoreCreatesItsDirectoryAndStartsEmpty) {
    auto s = openStore();
    EXPECT_TRUE(fs::is_regular_file(file_));
    EXPECT_EQ(s->file(), file_);
    EXPECT_TRUE(s->persistent());
    EXPECT_TRUE(s->entries().empty());
    EXPECT_EQ(s->startupProblem(), "");
    EXPECT_EQ(capture_.count(LogLevel::Error), 0u);
}

TEST_F(SettingsTest, ReadsAreTypedAndFallBackToTheirDefault) {
    auto s = openStore();
    EXPECT_EQ(s->getInt("money"), 0);
    EXPECT_EQ(s->getInt("money", -7), -7);
    EXPECT_EQ(s->getFloat("xp"), 0.0f);
    EXPECT_EQ(s->getFloat("xp", 2.5f), 2.5f);

    s->setInt("money", 4000);
    s->setFloat("xp", 1000.5f);
    EXPECT_EQ(s->getInt("money", -7), 4000);
    EXPECT_EQ(s->getFloat("xp", 2.5f), 1000.5f);

    // The other kind reads as absent.
    EXPECT_EQ(s->getFloat("money", -1.0f), -1.0f);
    EXPECT_EQ(s->getInt("xp", -1), -1);

    // A write replaces the kind along with the value.
    s->setFloat("money", 3.0f);
    EXPECT_EQ(s->getInt("money", -1), -1);
    EXPECT_EQ(s->getFloat("money"), 3.0f);
    // Closed before the next open; assigning directly would open the second store while the first
    // was still alive.
    s.reset();
    s = openStore();
    EXPECT_EQ(s->getInt("money", -1), -1);
    EXPECT_EQ(s->getFloat("money"), 3.0f);
    EXPECT_EQ(s->getFloat("xp"), 1000.5f);
}

TEST_F(SettingsTest, PresenceOverwriteAndDeleteSurviveReopening) {
    {
        auto s = openStore();
        s->setInt("zero", 0);
        s->setFloat("zerof", 0.0f);
        s->setInt("level", 1);
        s->setInt("level", 2);
        s->setInt("gone", 5);
        EXPECT_TRUE(s->hasKey("zero"));  // a stored 0 is still present
        EXPECT_TRUE(s->hasKey("zerof"));
        EXPECT_FALSE(s->hasKey("never"));
        s->deleteKey("gone");
        s->deleteKey("never");
        EXPECT_FALSE(s->hasKey("gone"));
        EXPECT_EQ(s->getInt("gone", -1), -1);
    }
    auto s = openStore();
    EXPECT_TRUE(s->hasKey("zero"));
    EXPECT_TRUE(s->hasKey("zerof"));
    EXPECT_FALSE(s->hasKey("gone"));
    EXPECT_EQ(s->getInt("level"), 2);
    // The three are zero, zerof and level: the second write to level replaced the first, and gone
    // was deleted.
    EXPECT_EQ(s->entries().size(), 3u);
    EXPECT_EQ(capture_.count(LogLevel::Error), 0u);
}

TEST_F(SettingsTest, KeysAreExactByteStrings) {
    // The s suffix matters for the keys with a nul byte: as plain literals they would be cut at
    // the nul when converted to std::string.
    const std::vector<std::string> keys = {
        "level",
        "Level",
        "LEVEL",
        "level ",
        "",
        "it's",
        "say \"hi\"",
        "'); DROP TABLE settings; --",
        "%s%n",
        "čeština ✓ 蜘蛛",
        "tab\tand\nnewline",
        "nul\0inside"s,
        "\0"s,
        "\xff\xfe not utf-8"s,
    };
    {
        auto s = openStore();
        // The value tells the keys apart: "level" gets 100, "Level" 101 and "LEVEL" 102, so keys
        // that were folded together would show up as a wrong number as well as a wrong count.
        for (std::size_t i = 0; i < keys.size(); ++i) s->setInt(keys[i], static_cast<int>(i) + 100);
        EXPECT_EQ(s->entries().size(), keys.size());
    }
    auto s = openStore();
    EXPECT_EQ(s->startupProblem(), "");
    ASSERT_EQ(s->entries().size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(s->getInt(keys[i], -1), static_cast<int>(i) + 100) << "key #" << i;
    }
    // This would be present if the key "nul\0inside" had been stored only up to its nul byte.
    EXPECT_FALSE(s->hasKey("nul"));
    EXPECT_FALSE(s->hasKey("LeVeL"));
}

TEST_F(SettingsTest, ValuesReadBackBitExactlyAfterReopening) {
    using F = std::numeric_limits<float>;
    // The last two are NaNs whose bits differ from quiet_NaN(), so a store that turned every NaN
    // into one standard pattern would fail.
    const std::vector<float> floats = {
        0.0f,
        -0.0f,
        1000.0f,
        0.1f,
        1999.9f,
        -60.25f,
        F::denorm_min(),
        -F::denorm_min(),
        F::min(),
        F::max(),
        F::lowest(),
        F::infinity(),
        -F::infinity(),
        F::quiet_NaN(),
        std::bit_cast<float>(0x7fc12345u),
        std::bit_cast<float>(0xff800001u),
    };
    const std::vector<int> ints = {
        0, 1, -1, 4000, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    {
        auto s = openStore();
        for (std::size_t i = 0; i < floats.size(); ++i) s->setFloat("f" + std::to_string(i), floats[i]);
        for (std::size_t i = 0; i < ints.size(); ++i) s->setInt("i" + std::to_string(i), ints[i]);
    }
    auto s = openStore();
    EXPECT_EQ(s->startupProblem(), "");
    for (std::size_t i = 0; i < floats.size(); ++i) {
        // Compared as bits, because == would find a NaN unequal to itself and would accept 0.0f
        // for -0.0f. The default of 7 is in neither list, so a missing key cannot pass for a
        // stored value.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(s->getFloat("f" + std::to_string(i), 7.0f)),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << "float #" << i;
    }
    for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(s->getInt("i" + std::to_string(i), 7), ints[i]);
}

TEST_F(SettingsTest, EntriesAreSortedByKeyBytesWithKindAndValue) {
    auto s = openStore();
    for (const char* key : {"b", "\xc3\xa9", "ab", "B", "a", ""}) s->setInt(key, 1);
    // Replaces the integer stored under "a" just before, so the number of entries stays at six.
    s->setFloat("a", 0.5f);

    // Byte order puts "B" (0x42) before "a" (0x61). The key starting with 0xc3 comes last only if
    // bytes compare as unsigned; as signed chars they would be negative and sort before the
    // letters.
    const std::vector<std::string> expected = {"", "B", "a", "ab", "b", "\xc3\xa9"};
    auto entries = s->entries();
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(entries[i].key, expected[i]);
    EXPECT_EQ(entries[2].kind, SettingKind::Float);
    EXPECT_EQ(entries[2].floatValue, 0.5f);
    // The field of the other kind is zero, even though "a" held the integer 1 before it became a
    // float.
    EXPECT_EQ(entries[2].intValue, 0);
    EXPECT_EQ(entries[3].kind, SettingKind::Int);
    EXPECT_EQ(entries[3].intValue, 1);
    EXPECT_EQ(entries[3].floatValue, 0.0f);

    s.reset();
    s = openStore();
    auto reopened = s->entries();
    ASSERT_EQ(reopened.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(reopened[i].key, expected[i]);
}

TEST_F(SettingsTest, EveryWriteIsCommittedBeforeTheSetterReturns) {
    auto writer = openStore();
    writer->setInt("level", 3);
    writer->setFloat("xp", 1250.5f);
    writer->setInt("gone", 1);
    writer->deleteKey("gone");
    // A second store on the same file, while the first is still open, sees what the file holds.
    auto reader = openStore();
    EXPECT_EQ(reader->getInt("level"), 3);
    EXPECT_EQ(reader->getFloat("xp"), 1250.5f);
    EXPECT_FALSE(reader->hasKey("gone"));
}

// Another process holding the write lock makes writes fail; nothing may be lost because of it.
class LockedSettingsTest : public SettingsTest {
protected:
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // write. Call it after openStore(), since SQLite does not create the folder the file lies in.
    void lock() {
        ASSERT_EQ(sqlite3_open(file_.c_str(), &other_), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // ROLLBACK releases the lock without changing the file. Clearing the pointer tells TearDown
    // that the connection is already closed.
    void unlock() {
        sqlite3_exec(other_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other_);
        other_ = nullptr;
    }
    // Covers tests that end with the lock still held, as the last one here does, or that stop
    // early on a failed assertion.
    void TearDown() override {
        if (other_) unlock();
    }

    sqlite3* other_ = nullptr;
};

TEST_F(LockedSettingsTest, FailedWritesKeepMemoryLogOnceAndAreRetriedWithTheNextChange) {
    auto s = openStore();
    // Saved before the lock is taken, so that the later delete has a stored entry to remove from
    // the file.
    s->setInt("doomed", 1);
    lock();
    s->setInt("a", 1);
    s->setInt("b", 2);
    s->setInt("a", 3);
    s->deleteKey("doomed");
    EXPECT_EQ(s->getInt("a"), 3);
    EXPECT_EQ(s->getInt("b"), 2);
    EXPECT_FALSE(s->hasKey("doomed"));
    // Four changes were made under the lock, yet one message is expected, and it has to name the
    // file.
    EXPECT_EQ(capture_.count(LogLevel::Error, "STORE: cannot save settings"), 1u);
    EXPECT_TRUE(capture_.contains(file_.string()));

    unlock();
    // This one change must carry the earlier ones with it: the file then holds a, b and c and has
    // lost doomed, without the store being closed.
    s->setInt("c", 4);
    auto other = openStore();  // the file itself, while the first store is still open
    EXPECT_EQ(other->getInt("a"), 3);
    EXPECT_EQ(other->getInt("b"), 2);
    EXPECT_EQ(other->getInt("c"), 4);
    EXPECT_FALSE(other->hasKey("doomed"));
    EXPECT_EQ(capture_.count(LogLevel::Error), 1u);
}

TEST_F(LockedSettingsTest, ChangesLeftUnsavedAreWrittenWhenTheStoreCloses) {
    auto s = openStore();
    lock();
    s->setFloat("Xosa", 42.0f);
    unlock();
    // No change follows the unlock, so closing is the only occasion left to save the value.
    s.reset();
    s = openStore();
    EXPECT_EQ(s->getFloat("Xosa"), 42.0f);
}

TEST_F(LockedSettingsTest, RewritingTheStoredValueTouchesNothing) {
    auto s = openStore();
    s->setInt("ReklamaZacatek", 0);
    s->setFloat("Xosa", 60.0f);
    lock();
    // Same kind and bits as on disk: no write, so the lock cannot make it fail.
    s->setInt("ReklamaZacatek", 0);
    s->setFloat("Xosa", 60.0f);
    EXPECT_EQ(capture_.count(LogLevel::Error), 0u);
    // A change of kind with equal bits is a change.
    s->setFloat("ReklamaZacatek", 0.0f);
    // The new error is the evidence that a write was attempted this time, since the lock is still
    // held.
    EXPECT_EQ(capture_.count(LogLevel::Error), 1u);
}

}  // namespace
}  // namespace pavouk
