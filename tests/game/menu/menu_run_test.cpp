// The game from its first frame, run by the real executable the way a player's machine runs it: the
// loading screen, the menu and the first level. Skipped when the executable is not built (it needs
// every engine module).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "menu_test_world.h"

extern char** environ;

namespace pavouk {
namespace {

using namespace menu_test;

/// Where the executable is.
const fs::path kExe = fs::path(PAVOUK_BINARY_DIR) / "apps" / "pavouk";

struct GameRun {
    int status = -1;
    std::string err;
};

/// Runs the executable with `args` and `extraEnv` ("NAME=value") added to this environment.
GameRun runGame(const fs::path& dir, std::vector<std::string> args,
                const std::vector<std::string>& extraEnv = {}) {
    args.insert(args.begin(), kExe.string());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    GameRun r;
    pid_t pid;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.err = readFile(err);
    return r;
}

struct MenuRunTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        if (!fs::exists(kExe)) GTEST_SKIP() << kExe << " is not built";
        std::string pattern = (fs::temp_directory_path() / "pavouk-menu-run-XXXXXX").string();
        dir = mkdtemp(pattern.data());
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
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
    const GameRun run = runGame(dir, {"--headless", "--fail-on-error", "--data-dir", (dir / "data").string(),
                                      "--log", (dir / "log").string(), "--frames", "300"});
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
    const GameRun run =
        runGame(dir, {"--headless", "--data-dir", (dir / "data").string(), "--log", (dir / "log").string(),
                      "--input-script", (dir / "script.json").string(), "--frames", "420"});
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
