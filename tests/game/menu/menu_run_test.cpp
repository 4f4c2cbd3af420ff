// The game from its first frame, run by the real executable the way a player's machine runs it: the
// loading screen, the menu and the first level. Skipped when the executable is not built (it needs
// every engine module).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "menu_test_world.h"
#include "run_program.h"

namespace pavouk {
namespace {

using namespace menu_test;

/// Where the executable is.
const fs::path kExe = fs::path(PAVOUK_BINARY_DIR) / "apps" / "pavouk";

/// Runs the executable with `args` and `extraEnv` ("NAME=value") added to this environment.
pavouk::testing::ProcessResult runGame(std::vector<std::string> args,
                                       const std::vector<std::string>& extraEnv = {}) {
    args.insert(args.begin(), kExe.string());
    pavouk::testing::RunOptions options;
    for (const std::string& e : extraEnv)
        options.env.emplace_back(e.substr(0, e.find('=')), e.substr(e.find('=') + 1));
    return pavouk::testing::runProgram(std::move(args), options);
}

struct MenuRunTest : ::testing::Test {
    pavouk::testing::TempDir scratch{"pavouk-menu-run"};
    fs::path dir = scratch.path();
    void SetUp() override {
        if (!fs::exists(kExe)) GTEST_SKIP() << kExe << " is not built";
    }
};

/// Whether the game's build list holds a scene.
bool inBuild(const std::string& scene) {
    return readFile(fs::path(PAVOUK_CONTENT_DIR) / "build.json").find("\"" + scene + "\"") !=
           std::string::npos;
}

std::map<std::string, Stored> storeOf(const fs::path& dataDir) {
    Log quiet;
    return storeContents(*Settings::open(dataDir / "settings.db", quiet));
}

/// The keys of the menu's cross-promotion panel, which remembers its entries in the store.
bool promotionKey(const std::string& key) {
    return key == "Update" || key == "poutac" || key == "index" || key == "indexNahoda" ||
           key.starts_with("vypnout");
}

std::map<std::string, Stored> withoutPromotion(std::map<std::string, Stored> store) {
    std::erase_if(store, [](const auto& entry) { return promotionKey(entry.first); });
    return store;
}

TEST_F(MenuRunTest, TheLoadingScreenAndTheMenuRunWithoutAnError) {
    const auto run =
        runGame({"--headless", "--fail-on-error", "--data-dir", (dir / "data").string(), "--cache-dir",
                 (dir / "cache").string(), "--log", (dir / "log").string(), "--frames", "300"});
    const std::string log = readFile(dir / "log");
    ASSERT_EQ(log.find("unknown component type \"GameManager\""), std::string::npos)
        << "the menu's types are not registered: registerGameTypes must call registerMenuTypes";
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(log.find("info: load done"), std::string::npos);
    const std::map<std::string, Stored> stored = storeOf(dir / "data");
    EXPECT_EQ(withoutPromotion(stored), firstRunStore()) << "the menu's first run, and nothing else";
    EXPECT_EQ(stored.at("Update"), Stored(1)) << "the promotion panel started";
}

TEST_F(MenuRunTest, FromTheLoadingScreenThroughTheMenuIntoTheFirstLevel) {
    // The loading screen waits 3 s (180 frames); the menu is up a few frames later. At the reference
    // 1280x720 the PLAY button's centre is (260, 286) and level 1's is (120, 339) (content/scenes/menu.json).
    writeFile(dir / "script.json", R"({"events": [
        {"frame": 260, "do": "click", "x": 260, "y": 286},
        {"frame": 290, "do": "click", "x": 120, "y": 339}]})");
    const auto run = runGame({"--headless", "--data-dir", (dir / "data").string(), "--cache-dir",
                              (dir / "cache").string(), "--log", (dir / "log").string(), "--input-script",
                              (dir / "script.json").string(), "--frames", "420"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string log = readFile(dir / "log");
    EXPECT_NE(log.find("info: load done"), std::string::npos) << log;

    std::map<std::string, Stored> stored = storeOf(dir / "data");
    const std::map<std::string, Stored> firstRun = firstRunStore();
    for (const auto& [key, value] : firstRun) {
        ASSERT_TRUE(stored.count(key)) << "the menu's first run wrote \"" << key << "\"";
        EXPECT_EQ(stored[key], value) << key;  // "level" 0 is also what the first level button writes
    }
    if (!inBuild("Hra"))
        GTEST_SKIP() << "the level scene \"Hra\" is not in the build yet; the run ended in the menu";

    EXPECT_EQ(log.find("SCENE: the scene \"Hra\""), std::string::npos) << log;
    // The level's player writes "utok" when it is created: the run arrived in "Hra".
    ASSERT_TRUE(stored.count("utok")) << "the first level did not start\n" << log;
    EXPECT_EQ(stored["utok"], Stored(0));
    for (const auto& [key, value] : stored)
        EXPECT_TRUE(firstRun.count(key) || key == "utok" || promotionKey(key))
            << "unexpected key \"" << key << "\" in the store";
}

}  // namespace
}  // namespace pavouk
