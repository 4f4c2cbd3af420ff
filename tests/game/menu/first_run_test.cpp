/*
 * Exercises the first-run initialisation against a real store file in a temporary directory. The
 * expected content is a key-to-value map, and the store's entries are flattened into the same
 * shape, so a missing key, an extra key, a wrong kind and a wrong value all fail the same
 * comparison. The cases cover a fresh store, repeated runs, a lost marker key and a process killed
 * part-way. Further tests check how experience turns into a level and that the table of key kinds
 * agrees with what gets stored.
 */
#include "menu/first_run.h"

#include "shared/options_table.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <variant>

#include "scratch_dir.h"

namespace pavouk {
namespace {

namespace fs = std::filesystem;

using Value = std::variant<int, float>;

// The store after a first run, key by key.
std::map<std::string, Value> firstRunValues() {
    // These 14 named keys and the 23 numbered ones below make up the 37 entries of a first run.
    // The kind counts as much as the number: a variant holding int 0 is unequal to one holding
    // float 0, so 1000.0f must keep its suffix.
    std::map<std::string, Value> v = {
        {"ad", 0},           {"showToast", 0},      {"remindValue", 0},     {"level", 0},
        {"xp", 1000.0f},     {"money", 4000},       {"SetQualityLevel", 0}, {"firstweapon", 0},
        {"secondweapon", 2}, {"thirdweapon", 4},    {"zmacklytlacitko", 0}, {"Xosa", 60.0f},
        {"Yosa", 60.0f},     {"ReklamaZacatek", 0},
    };
    // Items 0, 2 and 4 start owned, the same numbers that the three weapon slots above hold. An
    // owned item outside this set would have to be added here too.
    for (int i = 0; i <= 22; ++i) v[std::to_string(i)] = (i == 0 || i == 2 || i == 4) ? 1 : 0;
    return v;
}

std::map<std::string, Value> contents(const Settings& s) {
    std::map<std::string, Value> out;
    for (const SettingEntry& e : s.entries()) {
        // Both branches are wrapped in Value on purpose. A bare int and float in one conditional
        // would both become float, and the kind would be lost.
        out[e.key] = e.kind == SettingKind::Int ? Value(e.intValue) : Value(e.floatValue);
    }
    return out;
}

class FirstRunTest : public ::testing::Test {
protected:
    // Each call opens the same file, so a later store reads what an earlier one left there.
    std::unique_ptr<Settings> openStore() { return Settings::open(dir_ / "settings.db", log_); }

    // Must stay declared before dir_, which is initialised from its path.
    pavouk::testing::TempDir scratch_{"pavouk-first-run"};
    fs::path dir_ = scratch_.path();
    Log log_;
};

TEST_F(FirstRunTest, FreshStoreGetsExactlyTheFirstRunKeysKindsAndValues) {
    {
        // The inner scope destroys this store before the file is opened again, so the second
        // comparison reads what reached the file and not what was held in memory.
        auto s = openStore();
        initialiseStoredSettings(*s);
        EXPECT_EQ(contents(*s), firstRunValues());
        EXPECT_EQ(s->entries().size(), 37u);  // 34 of the progress step, both sensitivities, the flag
    }
    auto reopened = openStore();
    EXPECT_EQ(contents(*reopened), firstRunValues());
    EXPECT_EQ(experienceLevel(reopened->getFloat("xp")), 1);
}

TEST_F(FirstRunTest, LaterRunsKeepProgressAndOnlyResetTheFlag) {
    auto s = openStore();
    initialiseStoredSettings(*s);
    s->setInt("money", 123);
    s->setFloat("xp", 4321.5f);
    s->setInt("7", 1);
    s->setFloat("Xosa", 15.0f);
    s->setInt("ReklamaZacatek", 1);
    // Not a first-run key, so the comparison below also shows that a second run leaves foreign
    // keys alone.
    s->setInt("SkoreDomy", 40);
    auto before = contents(*s);
    initialiseStoredSettings(*s);
    before["ReklamaZacatek"] = 0;
    EXPECT_EQ(contents(*s), before);
}

TEST_F(FirstRunTest, DeletingOneMarkerResetsOnlyTheKeysItGuards) {
    struct Case {
        // The marker key to remove; the two flags say which group of keys must then go back to its
        // first-run values.
        const char* deleted;
        bool resetsProgress;
        bool resetsSensitivities;
    };
    // Xosa guards itself and Yosa, while ad guards the progress keys. ReklamaZacatek belongs to
    // neither group, as it returns to 0 on each run.
    for (const Case c : {Case{"Xosa", false, true}, Case{"ad", true, false}}) {
        SCOPED_TRACE(std::string("deleted ") + c.deleted);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        auto s = openStore();
        initialiseStoredSettings(*s);
        // Play a while: progress and options move away from their first-run values.
        s->setInt("level", 7);
        s->setFloat("xp", 5600.25f);
        s->setInt("money", 10);
        s->setInt("9", 1);
        s->setInt("secondweapon", 9);
        s->setInt("zmacklytlacitko", 2);
        s->setInt("SetQualityLevel", 3);
        s->setFloat("Xosa", 12.5f);
        s->setFloat("Yosa", 99.0f);
        const auto played = contents(*s);

        s->deleteKey(c.deleted);
        // Closes the old store before the new one opens. Assignment alone would open the new store
        // first and destroy the old one afterwards.
        s.reset();
        s = openStore();
        initialiseStoredSettings(*s);

        auto expected = played;
        const auto firstRun = firstRunValues();
        for (const auto& [key, value] : firstRun) {
            const bool sensitivity = key == "Xosa" || key == "Yosa";
            // With Xosa deleted, 12.5 and 99 both go back to 60 and level stays 7. With ad
            // deleted, level goes back to 0 and Xosa stays 12.5.
            if (sensitivity ? c.resetsSensitivities : c.resetsProgress) expected[key] = value;
        }
        expected["ReklamaZacatek"] = 0;
        EXPECT_EQ(contents(*s), expected);
    }
}

TEST_F(FirstRunTest, ARunKilledMidwayIsCompletedByTheNextOne) {
    // The marker of each step is written after the keys it guards, so a store is never left with a
    // marker but without what it stands for. Kill children at spread-out moments of the initialisation.
    std::mt19937 random(5);
    // The generator has a fixed seed, so the delays repeat from run to run, though where each kill
    // lands still depends on scheduling.
    for (int trial = 0; trial < 24; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        { openStore(); }  // the file exists, so the child's time goes to the initialisation
        // The child sends one byte once its store is open, and the parent starts its delay after
        // reading it. Without this the kill could land before the initialisation has begun.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            // The child uses a log and a store of its own and leaves through _exit, so it doesn't
            // run the destructors of the fixture it inherited, which the parent still needs.
            Log log;
            auto s = Settings::open(dir_ / "settings.db", log);
            const char go = 'g';
            if (write(ready[1], &go, 1) != 1) _exit(1);
            initialiseStoredSettings(*s);
            // A child that finishes early waits here for the signal, so its store isn't closed in
            // the normal way either.
            pause();
            _exit(0);
        }
        // With the parent's copy of the write end closed, read() returns 0 if the child dies
        // early, where it would otherwise block.
        close(ready[1]);
        char go = 0;
        ASSERT_EQ(read(ready[0], &go, 1), 1);
        close(ready[0]);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        kill(pid, SIGKILL);
        // Reaping the child makes sure that it is gone before the file is opened again.
        ASSERT_EQ(waitpid(pid, nullptr, 0), pid);

        auto s = openStore();
        const auto left = contents(*s);
        const auto firstRun = firstRunValues();
        // The check goes one way: a marker implies its keys. Keys without their marker are an
        // acceptable halfway state, which the next run completes.
        if (s->hasKey("ad")) {
            for (const auto& [key, value] : firstRun) {
                if (key != "Xosa" && key != "Yosa" && key != "ReklamaZacatek") {
                    EXPECT_TRUE(left.contains(key)) << key;
                }
            }
        }
        if (s->hasKey("Xosa")) {
            EXPECT_TRUE(s->hasKey("Yosa"));
        }
        initialiseStoredSettings(*s);
        EXPECT_EQ(contents(*s), firstRun);
    }
}

TEST(ExperienceLevelTest, IsXpOverAThousandTruncatedTowardZero) {
    struct Case {
        float xp;
        int level;
    };
    // 1.0e13 over a thousand is 1.0e10, more than an int holds, so the result stops at the int
    // limit as it does for the infinities. NaN gives 0. The nextafter row is the largest float
    // below 3000 and must not round up to level 3.
    const Case cases[] = {
        {0.0f, 0},
        {999.9f, 0},
        {1000.0f, 1},
        {1999.9f, 1},
        {2000.0f, 2},
        {std::nextafter(3000.0f, 0.0f), 2},
        {3000.0f, 3},
        {-999.0f, 0},
        {-1000.0f, -1},
        {1.0e13f, std::numeric_limits<int>::max()},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<int>::max()},
        {-std::numeric_limits<float>::infinity(), std::numeric_limits<int>::min()},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(experienceLevel(c.xp), c.level) << "xp " << c.xp;
}

TEST_F(FirstRunTest, FractionalRewardsAccumulateInTheStoreUpToTheNextLevel) {
    auto s = openStore();
    // Quarter steps are exact in a float: 1999.25, 1999.5, 1999.75, 2000. That is why the sum can
    // be compared for equality, and why the level changes after the third step and not before.
    s->setFloat("xp", 1999.25f);
    for (int video = 0; video < 3; ++video) {
        EXPECT_EQ(experienceLevel(s->getFloat("xp")), 1);
        s->setFloat("xp", s->getFloat("xp") + 0.25f);  // read-add-write, as the rewarded video does
        s = openStore();
    }
    EXPECT_EQ(s->getFloat("xp"), 2000.0f);
    EXPECT_EQ(experienceLevel(s->getFloat("xp")), 2);
}

TEST_F(FirstRunTest, TheKindTableAgreesWithWhatTheFirstRunWrites) {
    auto s = openStore();
    initialiseStoredSettings(*s);
    for (const SettingEntry& e : s->entries()) {
        const std::optional<SettingKind> kind = storedKeyKind(e.key);
        ASSERT_TRUE(kind) << e.key;
        EXPECT_EQ(*kind, e.kind) << e.key;
    }
    EXPECT_EQ(storedKeyKind(promotionKey(12)), SettingKind::Int);
    // The options panels store what their table says.
    for (const OptionSpec& option : optionSpecs()) {
        setOptionValue(s.get(), option.key, option.defaultValue);
        ASSERT_TRUE(s->hasKey(option.key)) << option.key;
        // An int key gives back its own value. Getting the fallback back is taken to mean a float,
        // so no int option may have -12345 as its default.
        const SettingKind stored =
            s->getInt(option.key, -12345) != -12345 ? SettingKind::Int : SettingKind::Float;
        EXPECT_EQ(storedKeyKind(option.key), stored) << option.key;
    }
    // Near misses of real keys: 23 is one past the last item, 07 has a leading zero and XP differs
    // from xp in case.
    for (const char* unknown : {"23", "07", "-1", "vypnout", "vypnout01", "XP", "Updatedelete", ""})
        EXPECT_FALSE(storedKeyKind(unknown)) << unknown;
}

}  // namespace
}  // namespace pavouk
