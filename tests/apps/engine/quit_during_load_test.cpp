// Quitting while a scene loads in the background: the loader thread is inside the navigation mesh
// hook, and the engine must not take the hook (or anything else the thread uses) away under it.
// Run under the sanitizers, a wrong order of destruction shows as a use after free.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine.h"
#include "scene/scene_manager.h"
#include "scratch_dir.h"

namespace pavouk::testing {
namespace {

TEST(QuitDuringLoadTest, TheEngineEndsWhileALevelLoadsInTheBackground) {
    // From at once (the thread still parsing) to well into the mesh build of a cold cache.
    for (const int waitMs : {0, 2, 10, 40}) {
        SCOPED_TRACE("quit after " + std::to_string(waitMs) + " ms");
        TempDir dir{"pavouk-quit-during-load"};
        Log log;
        LogCapture captured{log};
        EngineConfig config;
        config.headless = true;
        config.dataDir = dir / "data";
        config.contentDir = PAVOUK_CONTENT_DIR;
        std::unique_ptr<Engine> engine = Engine::create(log, config);
        ASSERT_TRUE(engine);
        std::shared_ptr<SceneLoad> load = engine->scenes().loadSceneAsync("Hra");
        ASSERT_TRUE(load);
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        engine.reset();
        EXPECT_FALSE(load->isDone()) << "no frame ran, so the scene was never swapped in";
        EXPECT_EQ(captured.count(LogLevel::Error), 0u);
    }
}

}  // namespace
}  // namespace pavouk::testing
