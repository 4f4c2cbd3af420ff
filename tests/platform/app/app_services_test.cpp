/*
 * Checks where the picture folder and the numbered screenshot paths come from, and that a repeated
 * quit request is logged once. The Paths fixture points HOME into a scratch folder and clears both
 * XDG variables, so a test starts with no picture folder and adds the sources it wants to see
 * used. EnvGuard restores the variables when the fixture is destroyed.
 */
#include "app/app_services.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "core/log.h"
#include "env_guard.h"
#include "scratch_dir.h"

namespace pavouk::app_test {
namespace {

struct Paths : ::testing::Test {
    Log log;
    LogCapture captured{log};
    EnvGuard env;
    pavouk::testing::TempDir scratch{"pavouk-app"};
    std::filesystem::path root = scratch.path();
    Paths() {
        env.set("XDG_PICTURES_DIR", std::nullopt);
        env.set("XDG_CONFIG_HOME", std::nullopt);
        env.set("HOME", (root / "home").string());
    }
    void userDirs(const std::string& text) {
        std::filesystem::create_directories(root / "home/.config");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // picturesDir() reads it. Opening it also empties the file, so a second call replaces the
        // first text.
        std::ofstream(root / "home/.config/user-dirs.dirs") << text;
    }
};

TEST_F(Paths, PicturesFolderFromEnvironmentOrUserDirs) {
    EXPECT_EQ(picturesDir(), std::filesystem::path()) << "no variable, no user-dirs file";
    userDirs(
        "# written by "
        "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Plocha\"\nXDG_PICTURES_DIR=\"$HOME/Obrázky\"\n");
    EXPECT_EQ(picturesDir(), root / "home/Obrázky");
    // XDG_CONFIG_HOME takes the place of $HOME/.config, and nothing was written under "elsewhere",
    // so the file read a moment ago is no longer found.
    env.set("XDG_CONFIG_HOME", (root / "elsewhere").string());
    EXPECT_EQ(picturesDir(), std::filesystem::path()) << "the config home moved away from the file";
    env.set("XDG_PICTURES_DIR", (root / "pics").string());
    EXPECT_EQ(picturesDir(), root / "pics");
    env.set("XDG_PICTURES_DIR", "relative/pics");
    EXPECT_EQ(picturesDir(), std::filesystem::path()) << "relative XDG values are ignored";
}

TEST_F(Paths, BrokenUserDirsLinesAreIgnored) {
    // In turn: a value without quotes, a quoted path that is neither absolute nor under $HOME, and
    // a quote that is never closed.
    for (const char* text :
         {"XDG_PICTURES_DIR=$HOME/Pictures\n", "XDG_PICTURES_DIR=\"Pictures\"\n", "XDG_PICTURES_DIR=\"\n"}) {
        userDirs(text);
        EXPECT_EQ(picturesDir(), std::filesystem::path()) << text;
    }
}

TEST_F(Paths, ScreenshotsNumberedInThePicturesFolderElseTheDataDir) {
    const auto data = root / "data";
    {
        // Made while no picture folder is known, so the path lies directly in the data folder,
        // without the "pavouk" subfolder used below.
        const ScreenshotPaths shots(data);
        EXPECT_EQ(shots.pathFor(1, log), data / "screen1.png");
    }
    env.set("XDG_PICTURES_DIR", (root / "pics").string());
    const ScreenshotPaths shots(data);
    const auto first = shots.pathFor(1, log);
    EXPECT_EQ(first, root / "pics/pavouk/screen1.png");
    EXPECT_EQ(shots.pathFor(12, log).filename(), "screen12.png");
    EXPECT_TRUE(std::filesystem::is_directory(root / "pics/pavouk")) << "the folder is made for the writer";
    EXPECT_EQ(captured.count(LogLevel::Error), 0u);
}

TEST_F(Paths, UncreatableFolderIsLogged) {
    // A plain file where a folder is needed makes creating "blocker/pavouk" fail. The path is
    // still returned, and the error goes to the log.
    std::ofstream(root / "blocker") << "a file";
    env.set("XDG_PICTURES_DIR", (root / "blocker").string());
    const ScreenshotPaths shots(root / "data");
    EXPECT_EQ(shots.pathFor(1, log), root / "blocker/pavouk/screen1.png");
    EXPECT_EQ(captured.count(LogLevel::Error, "APP: cannot create the screenshot folder"), 1u);
}

TEST(AppServicesQuit, QuitIsRequestedOnce) {
    Log log;
    LogCapture captured(log);
    AppServices app(log, std::filesystem::temp_directory_path(), "/nonexistent/opener");
    EXPECT_FALSE(app.quitRequested());
    app.quit();
    // The second call must leave the flag set and add no second log line.
    app.quit();
    EXPECT_TRUE(app.quitRequested());
    EXPECT_EQ(captured.count(LogLevel::Info, "APP: quit requested"), 1u);
    EXPECT_FALSE(app.openUrl("javascript:alert(1)"));
}

}  // namespace
}  // namespace pavouk::app_test
