/*
 * Runs the loading screen from a small scene written to disk and follows it until the next scene
 * replaces it. The screen waits three seconds of game time, then loads, logging its progress frame
 * by frame and filling a bar. The tests step the world at 60 frames a second and read the captured
 * log, the bar and the scene's objects. Finding the object Arrived is the sign that the change has
 * happened.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "core/content.h"
#include "menu/loading.h"
#include "scene/scene_manager.h"
#include "scratch_dir.h"
#include "ui/ui_types.h"

namespace pavouk {
namespace {

namespace fs = std::filesystem;

struct LoadingTest : ::testing::Test {
    pavouk::testing::TempDir scratch{"pavouk-loading"};
    fs::path root = scratch.path();
    Log log;
    LogCapture captured{log};
    World world{log};
    std::unique_ptr<Content> content;
    // Points into the loading scene, so it is good until the next scene takes over. Code that
    // steps past that point has to look the bar up again.
    Image* bar = nullptr;

    void SetUp() override {
        // The directory must exist first, as an ofstream doesn't create one and would write
        // nothing.
        fs::create_directories(root / "scenes");
        std::ofstream(root / "scenes/loading.json") << R"({"scene": "loading", "objects": [
            {"name": "Bar", "components": [{"type": "Image", "imageType": "Filled", "fillAmount": 0.25}]},
            {"name": "Loader", "components": [{"type": "Loading", "loadingUI": "Bar"}]}]})";
        std::ofstream(root / "scenes/next.json") << R"({"scene": "next", "objects": [{"name": "Arrived"}]})";
        content = std::make_unique<Content>(root);
        // The types have to be registered before loadNow below, because the scene names them in
        // its components.
        registerUiTypes(world.types());
        world.types().add<Loading>();
        auto& scenes = world.addService(std::make_unique<SceneManager>(
            world, *content, BuildList({{"loading", "scenes/loading.json"}, {"next", "scenes/next.json"}})));
        ASSERT_TRUE(scenes.loadNow(0));
        bar = world.find("Bar")->getComponent<Image>();
    }
};

TEST_F(LoadingTest, WaitsThreeSecondsThenReportsEachFrameUntilDone) {
    // 179 frames of 1/60 s come to about 2.98 s, just short of the wait.
    for (int i = 0; i < 179; ++i) world.step(1.0f / 60);
    EXPECT_EQ(captured.count(LogLevel::Info, "loading progress: "), 0u) << "the load starts after 3 s";

    int frames = 0;
    // The number of frames a load takes isn't fixed. The short sleep gives it real time to
    // proceed, and the limit of 5000 ends the test if it never completes.
    while (!world.find("Arrived") && frames < 5000) {
        world.step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        ++frames;
    }
    ASSERT_NE(world.find("Arrived"), nullptr);
    EXPECT_EQ(captured.count(LogLevel::Info, "load done"), 1u);
    // One progress line per frame from the frame after the load started until the one that saw it done.
    const std::size_t progressLines = captured.count(LogLevel::Info, "loading progress: ");
    EXPECT_GE(progressLines, 1u);
    EXPECT_LE(progressLines, static_cast<std::size_t>(frames));
    const auto lines = captured.lines();
    EXPECT_EQ(lines.back().text, "load done");
    // The last progress line must read a full 1 and come directly before the closing line.
    EXPECT_EQ(lines[lines.size() - 2].text, "loading progress: 1");
    EXPECT_EQ(captured.count(LogLevel::Error), 0u);
}

TEST_F(LoadingTest, TheBarRisesSteadilyFromTheSceneValueOverTheWaitAndTheLoad) {
    // The first element is taken before any step, so fills[n] is the bar after n frames and
    // fills[60] is one second in.
    std::vector<float> fills{bar->fillAmount};
    for (int frame = 0; frame < 5000; ++frame) {
        world.step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        const SceneObject* found = world.find("Bar");
        if (!found) break;  // the next scene has replaced the loading screen
        fills.push_back(found->getComponent<Image>()->fillAmount);
    }
    ASSERT_NE(world.find("Arrived"), nullptr);
    // Also guards the fixed indexes below, the highest of which is 179.
    ASSERT_GT(fills.size(), 180u);
    EXPECT_EQ(fills.front(), 0.25f);
    // Every second of the wait moves the bar on, and no frame moves it back or by a large jump.
    EXPECT_LT(fills[0], fills[60]);
    EXPECT_LT(fills[60], fills[120]);
    EXPECT_LT(fills[120], fills[179]);
    for (std::size_t i = 1; i < fills.size(); ++i) {
        EXPECT_GE(fills[i], fills[i - 1]) << "frame " << i;
        // Allows a step of at most a third of the bar, so a load that finishes within a frame or
        // so can't make it leap to the end.
        EXPECT_LE(fills[i] - fills[i - 1], 1.0f / 3) << "frame " << i;
    }
}

TEST_F(LoadingTest, TimeScaleZeroHoldsTheWait) {
    world.time().timeScale = 0;
    // 600 frames would be ten seconds at normal speed, far beyond the wait, so the wait must
    // follow scaled time and not the real clock.
    for (int i = 0; i < 600; ++i) world.step(1.0f / 60);
    EXPECT_EQ(captured.count(LogLevel::Info, "loading progress: "), 0u);
}

}  // namespace
}  // namespace pavouk
