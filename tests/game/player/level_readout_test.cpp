// The kill readout in the real scenes: a level shows what is left of its wave; the AI demonstration,
// which spawns no wave, shows none.

#if __has_include("engine.h")

#include <gtest/gtest.h>

#include <string>

#include "core/world.h"
#include "level_run.h"
#include "shared/stored_keys.h"
#include "store/settings.h"
#include "ui/text_label.h"

namespace pavouk::player_test {
namespace {

// A real scene, and whether both the kill count and the hint are expected in it.
struct Readout {
    const char* scene;
    bool shown;
};

struct LevelReadout : pavouk::testing::LevelRun, ::testing::WithParamInterface<Readout> {};

TEST_P(LevelReadout, ShowsTheCountOnlyWhereAWaveIsSpawned) {
    ASSERT_TRUE(startLevel(GetParam().scene, 4, [](Settings& s) { s.setInt(kLevel, 0); }));
    // Collected over all 90 frames, because the hint blinks and may be hidden at the moment of a
    // single look.
    bool hinted = false;
    for (int frame = 0; frame < 90; ++frame) {
        runFrames(1);
        const SceneObject* hint = engine->world().find("Player rig/HUD/Hint");
        hinted = hinted || (hint && hint->activeInHierarchy());
    }
    const SceneObject* kill = engine->world().find("Player rig/HUD/Readouts/Kill");
    // A missing object counts as not shown, so the scene without a wave passes whether the readout
    // is absent or merely hidden.
    const bool shown = kill && kill->activeInHierarchy();
    EXPECT_EQ(shown, GetParam().shown);
    EXPECT_EQ(hinted, GetParam().shown) << "the hint to kill the spiders";
    if (shown) {
        // Searching backwards from position 0 can only match at the very start, so this is a
        // "begins with" check; the number and the kind are left open.
        EXPECT_EQ(kill->getComponent<Text>()->text.rfind("Kill: ", 0), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, LevelReadout,
                         ::testing::Values(Readout{"Hra", true}, Readout{"AI demo", false}),
                         [](const ::testing::TestParamInfo<Readout>& info) {
                             // Test names may hold only letters, digits and underscores, so "AI
                             // demo" with its space cannot serve as one.
                             return std::string(info.param.shown ? "Level" : "Demo");
                         });

}  // namespace
}  // namespace pavouk::player_test

#endif
