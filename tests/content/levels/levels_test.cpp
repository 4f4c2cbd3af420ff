// The six level scenes, each loaded through the engine the executable uses: clean loads, every place
// the level flow uses on the built navigation mesh and reachable from the player's start, the menu's
// level buttons and the next-level chain landing on them, and the real executable playing two levels of
// each scene for half a minute without an error.

#if __has_include("engine.h")

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio/audio_source.h"
#include "core/world.h"
#include "level_run.h"
#include "menu/level_table.h"
#include "nav/nav_mesh_agent.h"
#include "nav/navigation_service.h"
#include "player/level_scenes.h"
#include "player/level_waves.h"
#include "player/playercontroller.h"
#include "render/camera.h"
#include "run_program.h"
#include "scene/scene_manager.h"
#include "utilities/small_behaviours.h"

namespace pavouk::levels_test {
namespace {

namespace fs = std::filesystem;

// Two groups of parameterised tests check the level scenes, with a plain test of the menu and
// level order between them. LevelScene loads one scene inside the test process and inspects its
// log, spawn places, navigation mesh and scenery while stepping frames. LevelPlay instead runs the
// executable on a scene and level and looks only at its exit status. This list feeds the first
// group, while the second takes its scenes from kLevelScenes.
const std::vector<std::string> kScenes{"Hra", "Hra 2", "Hra 3", "Hra 4", "Hra 5", "Hra 6"};

// GoogleTest accepts only letters, digits and underscores in a parameter's name, so "Hra 2"
// becomes "Hra_2".
std::string sceneName(const ::testing::TestParamInfo<std::string>& info) {
    std::string s = info.param;
    for (char& c : s)
        if (c == ' ') c = '_';
    return s;
}

// Starts the scene named by the parameter and keeps its player controller for the test bodies. A
// fatal failure in SetUp stops GoogleTest from running the body, so the tests use pc without
// checking it again.
struct LevelScene : pavouk::testing::LevelRun, ::testing::WithParamInterface<std::string> {
    playercontroller* pc = nullptr;

    void SetUp() override {
        ASSERT_TRUE(startLevel(GetParam(), 11));
        pc = player->getComponent<playercontroller>();
        ASSERT_NE(pc, nullptr);
    }
    [[nodiscard]] NavigationService& nav() { return *engine->world().service<NavigationService>(); }
};

TEST_P(LevelScene, LoadsWithoutErrorsAndOnlyTheStoredSliderWarnings) {
    runFrames(90);  // past the supply boxes, a second in
    EXPECT_EQ(captured.count(LogLevel::Error), 0u);
    std::size_t sliderWarnings = 0, otherWarnings = 0;
    // The unexpected warnings are collected so that the failure message shows their text and not
    // just their number.
    std::string others;
    for (const LogLine& l : captured.lines()) {
        if (l.level != LogLevel::Warning) continue;
        // Started directly, without the menu's first run, the look sliders find no stored sensitivity.
        if (l.text.find("slider") != std::string::npos || l.text.find("Xosa") != std::string::npos ||
            l.text.find("Yosa") != std::string::npos)
            ++sliderWarnings;
        else {
            ++otherWarnings;
            others += l.text + "\n";
        }
    }
    EXPECT_LE(sliderWarnings, 2u);
    EXPECT_EQ(otherWarnings, 0u) << others;
    EXPECT_NE(nav().navMesh(), nullptr);
    EXPECT_GE(nav().navMesh()->linkCount(), 1) << "a jump between a raised place and the ground";
    EXPECT_EQ(pc->dinoNaInst.size(), 9u);
    // With this size, the index kDefaultPole[0] + kMaxExtraEnemies is still inside the list.
    EXPECT_GE(pc->poleMist.size(), static_cast<std::size_t>(kDefaultPole[0] + kMaxExtraEnemies + 1));
    EXPECT_GE(engine->world().find("BoxSpawns")->children().size(), 8u);
    EXPECT_GE(engine->world().findObjectsWithTag("PatrolRoute").size(), 3u);
}

TEST_P(LevelScene, EverySpawnAndBoxPlaceIsOnTheMeshAndReachableFromTheStart) {
    World& world = engine->world();
    struct Place {
        std::string name;
        Vec3 at;
    };
    std::vector<Place> places;
    for (const ObjectRef& p : pc->poleMist) {
        // An empty reference ends the test here, before the next line would follow it.
        ASSERT_TRUE(p);
        places.push_back({p->name(), p->transform().position()});
    }
    for (SceneObject* p : world.find("BoxSpawns")->children())
        places.push_back({p->name(), p->transform().position() + Vec3(0, 1, 0)});  // boxes stand one up

    const Vec3 start = player->transform().position();
    Vec3 startOnMesh;
    // Every path below begins at this point on the mesh and not at the player's own position,
    // which may lie slightly off it.
    ASSERT_TRUE(nav().findNearestPoint(start, 1.5f, startOnMesh)) << "the player's start is on the mesh";
    std::vector<NavMeshAgent*> agents;
    for (const Place& p : places) {
        Vec3 onMesh;
        ASSERT_TRUE(nav().findNearestPoint(p.at, 1.0f, onMesh)) << p.name << " is off the mesh";
        // Finding a point is not enough: it must lie less than 0.3 away sideways and within 0.3 in
        // height. A spot 0.5 beside the place therefore fails, even though the lookup succeeded.
        EXPECT_LT(glm::length(Vec2(onMesh.x - p.at.x, onMesh.z - p.at.z)), 0.3f) << p.name;
        EXPECT_NEAR(onMesh.y, p.at.y, 0.3f) << p.name << ": the mesh lies on the surface it stands on";
        SceneObject& walker = world.createObject("Walker to " + p.name);
        walker.transform().setPosition(startOnMesh);
        auto& agent = walker.addComponent<NavMeshAgent>();
        // The walkers only need a path and are not meant to walk it. They all share one starting
        // point, so avoidance between them is turned off as well.
        agent.isStopped = true;
        agent.obstacleAvoidance = NavAvoidance::None;
        agents.push_back(&agent);
    }
    // Each place added exactly one agent in the same order, so the index i means the same place in
    // both lists.
    for (std::size_t i = 0; i < places.size(); ++i) ASSERT_TRUE(agents[i]->setDestination(places[i].at));
    // Paths may still be pending after setDestination, so the status is read only when no agent is
    // waiting any more.
    ASSERT_TRUE(runFor(4, [&] {
        return std::none_of(agents.begin(), agents.end(), [](NavMeshAgent* a) { return a->pathPending(); });
    }));
    // Accepting a destination does not prove that it can be reached; only a complete path does.
    for (std::size_t i = 0; i < places.size(); ++i)
        EXPECT_EQ(agents[i]->pathStatus(), NavPathStatus::Complete) << places[i].name << " is cut off";
}

TEST_P(LevelScene, ItsAmbiencePlaysItsSignFacesThePlayerAndItsSpinnerTurns) {
    World& world = engine->world();
    SceneObject* ambience = world.find("Ambience");
    SceneObject* sign = world.find("Scenery/Warning sign");
    ASSERT_TRUE(ambience && sign);
    SceneObject* spinner = nullptr;
    // The spinner is found by its component, since the object differs between scenes. If several
    // children had one, the last would be used.
    for (SceneObject* o : world.find("Scenery")->children())
        if (o->getComponent<Rotate>()) spinner = o;
    ASSERT_NE(spinner, nullptr) << "a weather vane or a beacon";
    // Must be read before the frames run, since the turn is measured as a difference.
    const float yawBefore = spinner->transform().eulerAngles().y;
    runFrames(30);

    // One of the place's beds, looping.
    auto* source = ambience->getComponent<AudioSource>();
    const auto& beds = ambience->getComponent<RandomSound>()->zvuky;
    ASSERT_GE(beds.size(), 2u);
    // Which bed plays is left open; the clip only has to be one from the list.
    EXPECT_NE(std::find(beds.begin(), beds.end(), source->clip), beds.end());
    EXPECT_TRUE(source->loop);
    EXPECT_TRUE(source->isPlaying());

    // The sign's board turns to the player's camera about the vertical axis only.
    const Camera* camera = Camera::main(world);
    ASSERT_NE(camera, nullptr);
    Vec3 toCamera = camera->transform().position() - sign->transform().position();
    // The height difference is dropped because the sign turns only about the vertical axis; a
    // camera above or below it must not count as a wrong facing.
    toCamera.y = 0;
    const Vec3 facing = sign->transform().forward();
    // A dot product of 0.99 between unit vectors allows an error of about eight degrees.
    EXPECT_GT(glm::dot(glm::normalize(toCamera), glm::normalize(Vec3(facing.x, 0, facing.z))), 0.99f);
    EXPECT_NEAR(facing.y, 0, 1e-3f);

    // A hundred degrees a second: half a second turns it by about fifty.
    float turned = spinner->transform().eulerAngles().y - yawBefore;
    // The yaw may pass through zero during the turn: from 340 to 30 the difference is -310, adding
    // 720 gives 410, and the remainder is 50.
    turned = std::fmod(turned + 720.0f, 360.0f);
    // At a hundred degrees a second, the margin of 6 amounts to between three and four frames.
    EXPECT_NEAR(turned, 50, 6);
    for (const LogLine& l : captured.lines())
        EXPECT_EQ(l.text.find("sounds/ambient"), std::string::npos) << "a bed failed to load: " << l.text;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelScene, ::testing::ValuesIn(kScenes), sceneName);

TEST(LevelScenes, MenuButtonsAndTheNextLevelChainLandOnTheSixScenes) {
    std::ifstream in(fs::path(PAVOUK_CONTENT_DIR) / "build.json");
    std::stringstream text;
    text << in.rdbuf();
    for (const LevelButton& b : kLevelButtons) {
        EXPECT_EQ(b.scene, levelScene(b.level)) << b.operation;
        // This is a plain text search, so the build list must keep one space after the colon. The
        // closing quote stops "Hra" from matching "Hra 2".
        EXPECT_NE(text.str().find("\"name\": \"" + std::string(b.scene) + "\""), std::string::npos)
            << b.scene << " is in the build list";
    }
    std::string_view scene = kLevelScenes[0];
    // Follows the chain from the first scene, feeding each answer into the next question. The
    // sixth step must come back to "Hra", so level 6 reuses the first scene.
    for (int level = 1; level <= 6; ++level) {
        auto next = nextLevelScene(scene);
        ASSERT_TRUE(next);
        EXPECT_EQ(*next, levelScene(level));
        scene = *next;
    }
    EXPECT_EQ(scene, "Hra");
}

// ---- the executable, headless, playing a level of each scene for 1800 frames ----
struct Played {
    std::string scene;
    int level;
};

// Each test gets its own temporary folder, so neither stored values nor cached files pass from one
// level to the next.
struct LevelPlay : ::testing::TestWithParam<Played> {
    pavouk::testing::TempDir dir{"pavouk-level-play"};
};

TEST_P(LevelPlay, RunsHalfAMinuteWithoutAnError) {
    const Played& p = GetParam();
    std::vector<std::string> args{PAVOUK_EXE,       "--headless",
                                  "--data-dir",     (dir / "data").string(),
                                  "--cache-dir",    (dir / "cache").string(),
                                  "--log",          (dir / "log").string(),
                                  "--set",          "level=" + std::to_string(p.level),
                                  "--scene",        p.scene,
                                  "--frames",       "1800",
                                  "--fail-on-error"};
    // With --fail-on-error a logged error also changes the exit status, so the log needs no
    // separate search.
    const pavouk::testing::ProcessResult r = pavouk::testing::runProgram(std::move(args));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

std::vector<Played> plays() {
    std::vector<Played> out;
    // Each scene is played at two levels six apart: index 2 gives levels 2 and 8. That makes
    // twelve runs in all.
    for (int s = 0; s < 6; ++s)
        for (int level : {s, s + 6})
            out.push_back({std::string(kLevelScenes[static_cast<std::size_t>(s)]), level});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPlay, ::testing::ValuesIn(plays()),
                         [](const ::testing::TestParamInfo<Played>& info) {
                             // The level is part of the name because each scene appears twice and
                             // names must be unique: "Hra 3" with level 8 becomes "Hra_3_level_8".
                             std::string s = info.param.scene + "_level_" + std::to_string(info.param.level);
                             for (char& c : s)
                                 if (c == ' ') c = '_';
                             return s;
                         });

}  // namespace
}  // namespace pavouk::levels_test

#endif
