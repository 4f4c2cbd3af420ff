// Full screen or a window: the command line's choice holds for its run, over the player's stored one,
// and leaves the stored one as it was.

#if __has_include("engine.h")

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/display_service.h"
#include "core/world.h"
#include "engine.h"
#include "options/option_controls.h"
#include "scratch_dir.h"
#include "shared/stored_keys.h"
#include "store/paths.h"
#include "store/settings.h"

namespace pavouk {
namespace {

TEST(DisplayChoice, TheCommandLineWinsForItsRunAndTheStoredChoiceStays) {
    struct Case {
        std::optional<bool> commandLine;  // --fullscreen, --windowed or neither
        std::optional<int> stored;
        bool fullscreen;
    } cases[] = {
        {false, 1, false},        {true, 0, true},
        {std::nullopt, 1, true},  {std::nullopt, std::nullopt, false},
        {std::nullopt, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "command line " << (c.commandLine ? int(*c.commandLine) : -1)
                                          << ", stored " << c.stored.value_or(-1));
        pavouk::testing::TempDir dir("pavouk-display-choice");
        Log log;
        if (c.stored) Settings::open(settingsFile(dir.path()), log)->setInt(kFullscreen, *c.stored);

        EngineConfig config;
        config.headless = true;
        config.fullscreen = c.commandLine;
        config.dataDir = dir.path();
        config.contentDir = PAVOUK_CONTENT_DIR;
        std::unique_ptr<Engine> engine = Engine::create(log, config);
        ASSERT_NE(engine, nullptr);
        const DisplayService* display = engine->world().service<DisplayService>();
        EXPECT_EQ(display->fullscreen(), c.fullscreen);

        // Another display option changed in the panel keeps this run's choice.
        SceneObject& vsync = engine->world().createObject("Vsync");
        vsync.addComponent<OptionChoice>().key = std::string(kVsync);
        vsync.getComponent<OptionChoice>()->next();
        EXPECT_EQ(display->fullscreen(), c.fullscreen);

        EXPECT_EQ(engine->settings().hasKey(kFullscreen), c.stored.has_value());
        if (c.stored) {
            EXPECT_EQ(engine->settings().getInt(kFullscreen), *c.stored) << "the stored choice stays";
        }
    }
}

}  // namespace
}  // namespace pavouk

#endif
