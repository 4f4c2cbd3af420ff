// The level's course as far as the player drives it: start-up, pause and its keys, the defeat
// sequence with its advert requests, and leaving to the menu or restarting.

#include <fstream>

#include "player/view_distance.h"
#include "player_fixture.h"
#include "render/camera.h"
#include "render/render_service.h"
#include "scene/build_list.h"
#include "scene/scene_manager.h"

namespace pavouk::player_test {
namespace {

// The second argument is the camera's own distance, returned unchanged for a level outside 0 to 5.
// That is why 6, 7 and -1 all expect 123.
TEST(ViewDistance, FarClipFollowsTheQualityLevel) {
    struct Case {
        int level;
        float far;
    } cases[] = {{0, 45}, {1, 50}, {2, 55}, {3, 65}, {4, 70}, {5, 80}, {6, 123}, {7, 123}, {-1, 123}};
    for (const Case& c : cases) EXPECT_EQ(farClipForQuality(c.level, 123), c.far) << c.level;
}

/// Records the ad manager's advert requests with the game time they came at.
class AdRecorder : public Component {
public:
    static constexpr std::string_view kTypeName = "AdRecorder";
    // Registers the method as the receiver of the message. The controller's request reaches the
    // recorder through this entry, without knowing its type.
    static void describe(TypeBuilder<AdRecorder>& t) { t.operation(msg::reklam, &AdRecorder::reklam); }
    std::vector<float> requests;
    void reklam() { requests.push_back(world().time().time); }
};

struct Level : PlayerWorld {
    Rig rig;
    // Index order is that of the names in SetUp, and shown() reports in the same order.
    std::vector<SceneObject*> panels;  // pauzeObj
    SceneObject* pausePanel = nullptr;
    SceneObject* optionsPage = nullptr;
    SceneObject* defeatPanel = nullptr;
    SceneObject* joystick = nullptr;

    void SetUp() override {
        floor();
        rig = makeRig({0, 0, 0}, [&](Rig& r) {
            SceneObject& canvas = world.createObject("Canvas", r.root);
            canvas.addComponent<Canvas>();
            const char* names[] = {"Pause panel", "Touch controls", "Readouts",
                                   "Complete",    "Level 13",       "Hint"};
            for (const char* n : names) panels.push_back(&world.createObject(n, &canvas));
            pausePanel = panels[0];
            pausePanel->setActive(false);
            panels[3]->setActive(false);
            optionsPage = &world.createObject("Options", &canvas);
            optionsPage->setActive(false);
            defeatPanel = &world.createObject("Defeat", &canvas);
            defeatPanel->setActive(false);
            joystick = &world.createObject("Joystick", &canvas);
            for (SceneObject* p : panels) r.pc->pauzeObj.push_back(p);
            // The pause panel is in both lists: `pauzeObj` switches between play and pause, while
            // this pair switches between the pause panel and the options page.
            r.pc->pauseObj = {pausePanel, optionsPage};
            r.defeat->prohra = defeatPanel;
            r.defeat->joystick = joystick;
        });
        steps(1);
    }
    [[nodiscard]] std::vector<bool> shown() const {
        std::vector<bool> out;
        for (SceneObject* p : panels) out.push_back(p->activeSelf());
        return out;
    }
    // Scripts the key for the coming input frame and runs that frame and one more, so consecutive
    // calls count as separate presses.
    void press(const char* key) {
        script.at(input.frame()).tapKey(key);
        steps(2);
    }
};

TEST_F(Level, StartUpRunsTimeAndRaisesTheCamera) {
    EXPECT_EQ(world.time().timeScale, 1);
    EXPECT_EQ(rig.pc->cameranextposition, rig.pc->camerahighposition);
    // Slowed down on purpose, to show that the start of a second player puts time back to 1.
    world.time().timeScale = 0.5f;
    rig.camera->transform().setLocalPosition({0, 0, 0});
    Rig second = makeRig({4, 0, 0}, [](Rig& r) { r.pc->camerahighposition = 1.5f; });
    // The x and z offsets are not zero, so the later checks can tell that only the height is
    // eased.
    second.camera->transform().setLocalPosition({0.1f, 0, 0.2f});
    steps(1);
    EXPECT_EQ(world.time().timeScale, 1);
    // With 60 frames a second the expected height is 1.5 x 4 x (1/60 x 0.5) = 0.05.
    const float y1 = second.camera->transform().localPosition().y;
    // That first frame's time was still scaled by 0.5: start() runs inside it.
    EXPECT_NEAR(y1, 1.5f * 4 * (kDt * 0.5f), 1e-4f) << "eases by 4 x frame time of the way";
    // Each full-speed frame leaves about 93% of the remaining way. After 120 frames less than a
    // thousandth of a unit is left, within the tolerance below.
    steps(120);
    EXPECT_NEAR(second.camera->transform().localPosition().y, 1.5f, 1e-3f);
    EXPECT_EQ(second.camera->transform().localPosition().x, 0.1f);
    EXPECT_EQ(second.camera->transform().localPosition().z, 0.2f);
}

TEST_F(Level, StartUpSetsTheViewDistanceOfTheQualityLevel) {
    RenderOptions headless;
    headless.headless = true;
    RenderService& render = world.addService(RenderService::create(world, headless));
    struct Case {
        int quality;
        float far;
    } cases[] = {{3, 65}, {0, 45}};
    for (const auto [quality, far] : cases) {
        render.quality().setQualityLevel(quality);
        Camera* camera = nullptr;
        makeRig({4, 0, 0}, [&](Rig& r) {
            camera = &r.camera->addComponent<Camera>();
            // Differs from both expected distances, so a start that left the camera alone would be
            // noticed.
            camera->farClipPlane = 500;
            r.pc->Kamera = camera;
        });
        steps(1);
        EXPECT_EQ(camera->farClipPlane, far) << quality;
    }
}

TEST_F(Level, PausingTwiceReturnsToTheSameState) {
    const std::vector<bool> playing = shown();
    settings.setInt("ReklamaZacatek", 5);
    rig.pc->pause();
    EXPECT_TRUE(rig.pc->pauza);
    EXPECT_EQ(world.time().timeScale, 0);
    // Only the pause panel and the "Level 13" object are shown. The latter is not switched by
    // pausing.
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false, false, true, false}));
    EXPECT_EQ(settings.getInt("ReklamaZacatek", 5), 0);
    rig.pc->pause();
    EXPECT_FALSE(rig.pc->pauza);
    EXPECT_EQ(world.time().timeScale, 1);
    EXPECT_EQ(shown(), playing);
}

TEST_F(Level, PauseHoldsTheGameStill) {
    rig.pc->hitpoints = 500;
    rig.pc->pause();
    // Forward is held, so it is the stopped time alone that keeps the player in place.
    script.at(input.frame()).axis("Vertical", 1);
    const Vec3 at = rig.player->transform().position();
    steps(30);
    EXPECT_EQ(rig.pc->hitpoints, 500);
    EXPECT_EQ(rig.player->transform().position(), at);
}

// The options page sits on top of the pause: the first press pauses, the second only closes the
// page, and the third resumes. The gamepad's start button must follow the same steps.
TEST_F(Level, EscapeTogglesPauseAndClosesTheOptionsPageFirst) {
    for (const char* key : {"escape", "pad start"}) {
        SCOPED_TRACE(key);
        press(key);
        EXPECT_TRUE(rig.pc->pauza);
        rig.pc->options();
        press(key);
        EXPECT_TRUE(rig.pc->pauza) << "still paused";
        EXPECT_TRUE(pausePanel->activeSelf());
        EXPECT_FALSE(optionsPage->activeSelf());
        press(key);
        EXPECT_FALSE(rig.pc->pauza);
        EXPECT_EQ(world.time().timeScale, 1);
    }
}

TEST_F(Level, EscapeLeavesTimeThatTheLevelsEndStoppedAlone) {
    // Time is stopped while `pauza` stays false, as at the level's end. If the key toggled the
    // pause here, closing it again would set time running behind the reward panel.
    world.time().timeScale = 0;
    press("escape");
    EXPECT_FALSE(rig.pc->pauza);
    EXPECT_EQ(world.time().timeScale, 0);
}

struct Defeat : Level {
    AdRecorder* ads = nullptr;
    void SetUp() override {
        // The base set-up has already run one frame. The first advert request comes half a second
        // in, so a recorder added now still receives it.
        Level::SetUp();
        SceneObject& manager = world.createObject("Reklamy");
        // The tag is what marks this object as the ad manager.
        manager.setTag("Reklama");
        ads = &manager.addComponent<AdRecorder>();
    }
    /// Steps until game time `t`.
    void until(float t) {
        while (world.time().time + kDt / 2 < t) world.step(kDt);
    }
};

TEST_F(Defeat, AdvertAtTwoSecondsPanelAndHiddenJoystickAtThree) {
    until(1);
    ASSERT_EQ(ads->requests.size(), 1u) << "the level-start request, half a second in";
    EXPECT_NEAR(ads->requests[0], 0.5f, kDt + 1e-4f);
    settings.setInt("ReklamaZacatek", 3);
    rig.pc->hitpoints = -1;
    steps(1);
    // Taken after the step in which the defeat is noticed. The advert is due two seconds from here
    // and the panel three, each checked 0.05 s before and after.
    const float died = world.time().time;
    EXPECT_EQ(settings.getInt("ReklamaZacatek", 3), 0);
    until(died + 1.95f);
    EXPECT_EQ(ads->requests.size(), 1u);
    until(died + 2.05f);
    ASSERT_EQ(ads->requests.size(), 2u);
    EXPECT_NEAR(ads->requests[1] - died, 2, kDt + 1e-4f);
    until(died + 2.95f);
    EXPECT_FALSE(defeatPanel->activeSelf());
    EXPECT_TRUE(joystick->activeSelf());
    until(died + 3.05f);
    EXPECT_TRUE(defeatPanel->activeSelf());
    EXPECT_FALSE(joystick->activeSelf());
    EXPECT_FALSE(input.cursorLocked()) << "the panel's buttons can be clicked";
}

TEST_F(Defeat, WithoutAnAdManagerTheRequestsAreSkippedQuietly) {
    // Removes the whole object, tag included, so there is no manager to ask and nothing to report.
    world.destroy(ads->object());
    rig.pc->hitpoints = -1;
    until(4);
    EXPECT_TRUE(defeatPanel->activeSelf());
    EXPECT_EQ(captured.count(LogLevel::Error, "reklam"), 0u);
}

TEST_F(Defeat, AnAdManagerThatCannotShowAdvertsIsLogged) {
    // Removes only the component. The tagged object is still found but has no receiver for the
    // request, and that is logged, unlike a missing manager.
    world.destroy(*ads);
    until(1);
    EXPECT_EQ(captured.count(LogLevel::Error, "reklam"), 1u);
}

/// A content folder with a menu and a level scene, loaded through a scene manager.
struct Leaving : PlayerWorld {
    Content scenesContent{dir / "content"};
    SceneManager* scenes = nullptr;
    void SetUp() override {
        std::filesystem::create_directories(dir / "content" / "scenes");
        std::ofstream(dir / "content" / "scenes" / "menu.json")
            << R"({"scene": "menu", "objects": [{"name": "Menu"}]})";
        std::ofstream(dir / "content" / "scenes" / "hra.json")
            << R"({"scene": "Hra", "objects": [{"name": "Level"}]})";
        scenes = &world.addService(std::make_unique<SceneManager>(world, scenesContent,
                                                                  BuildList({{"loading", "scenes/menu.json"},
                                                                             {"menu", "scenes/menu.json"},
                                                                             {"Hra", "scenes/hra.json"}})));
        ASSERT_TRUE(scenes->loadNow("Hra"));
    }
};

TEST_F(Leaving, MenuAndRestartFromThePlayerAndTheDefeatPanel) {
    struct Case {
        const char* what;
        bool fromDefeat;
        bool toMenu;
    } cases[] = {{"player menu", false, true},
                 {"player restart", false, false},
                 {"defeat menu", true, true},
                 {"defeat restart", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(scenes->loadNow("Hra"));
        SceneObject* before = world.find("Level");
        ASSERT_NE(before, nullptr);
        // A handle can still be asked about after its object is destroyed, which a plain pointer
        // cannot. A restart loads a scene with the same names, so only the old handle shows that
        // it really was replaced.
        const ObjectHandle old = before->handle();
        Rig rig = makeRig({0, 0, 0});
        world.time().timeScale = 0;  // left from a pause
        if (c.fromDefeat)
            c.toMenu ? rig.defeat->menu() : rig.defeat->restart();
        else
            c.toMenu ? rig.pc->menu() : rig.pc->restart();
        // The scene must change within one frame even though time is stopped.
        steps(1);
        EXPECT_EQ(world.sceneName(), c.toMenu ? "menu" : "Hra");
        EXPECT_EQ(world.get(old), nullptr) << "the old scene is gone";
        EXPECT_NE(world.find(c.toMenu ? "Menu" : "Level"), nullptr);
        // The four cases share one world, so time is set running again for the next.
        world.time().timeScale = 1;
    }
}

}  // namespace
}  // namespace pavouk::player_test
