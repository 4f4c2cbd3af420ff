/*
 * Steps small scene components frame by frame in worlds made for one test and checks what shows
 * from outside: a sign's heading, a mesh hidden or shown, a spin, the clip chosen, the picture
 * files written. In the two screenshot tests, keys come from scripted input whose events are fixed
 * by frame number before the loop starts. Those tests also point XDG_PICTURES_DIR at a scratch
 * folder before they create the app services and unset it afterwards, because the environment is
 * shared by the whole process.
 */
#include "utilities/small_behaviours.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <fstream>
#include <set>

#include "app/app_services.h"
#include "input/input_service.h"
#include "input/scripted_input.h"
#include "render/render_service.h"
#include "scratch_dir.h"

namespace pavouk {
namespace {

constexpr float kDt = 1.0f / 60;

// The order of the members matters: the log is built before the world that takes it, and the world
// before the two objects made in it.
struct SignWorld {
    Log log;
    World world{log};
    SceneObject& camera = world.createObject("Main Camera");
    SceneObject& sign = world.createObject("Sign");
    SignWorld() {
        camera.setTag("MainCamera");
        camera.addComponent<Camera>();
        sign.addComponent<MeshRenderer>();
    }
    /// The camera on a circle of `radius` round the sign, at `degrees`.
    void placeCamera(float radius, float degrees) {
        // Zero degrees lies on +z and 90 on +x. The height of 3 matters too: a sign that looked
        // straight at the camera would tilt.
        const float r = glm::radians(degrees);
        camera.transform().setPosition({radius * std::sin(r), 3, radius * std::cos(r)});
    }
};

// The camera comes near at frame 130, but the sign notices at its next far check, frame 240; from
// 241 on it turns each frame.
TEST(RotateAroundTest, FarSignsTurnEvery120thFrameAndNearOnesEveryFrame) {
    SignWorld w;
    w.placeCamera(60, 0);
    w.sign.addComponent<RotateAround>();
    std::vector<int> turned;
    Quat last = w.sign.transform().rotation();
    for (int frame = 1; frame <= 250; ++frame) {
        // The camera circles the sign, so every check turns it to a new heading.
        w.placeCamera(frame < 130 ? 60.0f : 40.0f, frame * 0.5f);
        w.world.step(kDt);
        const Quat now = w.sign.transform().rotation();
        // The dot product of two unit quaternions is the cosine of half the angle between them.
        // The camera's half degree a frame gives about 0.99999, below the limit; the absolute
        // value is needed because q and -q are the same rotation.
        if (std::abs(glm::dot(now, last)) < 0.999999f) turned.push_back(frame);
        last = now;
    }
    std::vector<int> expected = {1, 120, 240};
    for (int f = 241; f <= 250; ++f) expected.push_back(f);
    EXPECT_EQ(turned, expected);
    // It turns about the vertical axis only: its forward stays level.
    const Vec3 forward = w.sign.transform().rotation() * Vec3(0, 0, 1);
    EXPECT_NEAR(forward.y, 0, 1e-4f);
}

TEST(RotateAroundTest, AHiddenBannerHidesTheSignUntilItIsShownAgain) {
    SignWorld w;
    w.placeCamera(10, 0);
    SceneObject& bannerObject = w.world.createObject("Banner");
    auto& banner = bannerObject.addComponent<MeshRenderer>();
    auto& sign = w.sign.addComponent<RotateAround>();
    sign.Banner = &banner;
    w.world.step(kDt);
    MeshRenderer& own = *w.sign.getComponent<MeshRenderer>();
    EXPECT_TRUE(own.enabled());
    banner.setEnabled(false);
    w.world.step(kDt);
    EXPECT_FALSE(own.enabled()) << "hidden at the next check";
    for (int i = 0; i < 300; ++i) w.world.step(kDt);
    EXPECT_FALSE(own.enabled());
    banner.setEnabled(true);
    int frames = 0;
    // The bound ends the loop if the sign stays hidden.
    while (!own.enabled() && frames < 200) {
        w.world.step(kDt);
        ++frames;
    }
    EXPECT_TRUE(own.enabled());
    EXPECT_LE(frames, 120) << "within one far check";
}

TEST(RotateTest, SpinsAHundredDegreesASecondAndKeepsItsTilt) {
    Log log;
    World world(log);
    SceneObject& o = world.createObject("Marker");
    // An upright marker's up axis has no horizontal direction, so the turn could not be measured
    // from it.
    o.transform().setEulerAngles({30, 0, 0});
    o.addComponent<Rotate>();
    world.step(kDt);  // start
    const Vec3 up0 = o.transform().rotation() * Vec3(0, 1, 0);
    for (int i = 0; i < 54; ++i) world.step(kDt);  // 0.9 s of spinning
    const Vec3 up = o.transform().rotation() * Vec3(0, 1, 0);
    EXPECT_NEAR(glm::degrees(std::acos(glm::clamp(up.y, -1.0f, 1.0f))), 30, 0.05f) << "the tilt stays";
    // The tilted up axis has gone round the vertical by 90 degrees.
    const float turned = glm::degrees(std::atan2(up0.z, up0.x) - std::atan2(up.z, up.x));
    // The difference of two atan2 angles can be negative and fmod keeps the sign, so 720 is added
    // first: -270 becomes 450 and then 90.
    EXPECT_NEAR(std::fmod(turned + 720, 360), 90, 2.0f);
}

TEST(RandomSoundTest, PicksEachClipOfItsListUniformly) {
    const std::vector<AssetRef> clips = {{"sounds/a.json"}, {"sounds/b.json"}, {"sounds/c.json"}};
    std::map<std::string, int> picks;
    // With 150 seeds and three clips, about 50 picks each are expected; more than 25 is asked. The
    // seeds are fixed, so the worlds are seeded alike in each run.
    for (std::uint64_t seed = 1; seed <= 150; ++seed) {
        Log log;
        World world(log, seed);
        SceneObject& o = world.createObject("Ambience");
        auto& source = o.addComponent<AudioSource>();
        source.playOnAwake = false;
        o.addComponent<RandomSound>().zvuky = clips;
        world.step(kDt);
        ++picks[source.clip.path];
    }
    ASSERT_EQ(picks.size(), 3u) << "only the listed clips, and each of them";
    for (const auto& [clip, n] : picks) EXPECT_GT(n, 25) << clip;

    Log log;
    LogCapture captured(log);
    World world(log);
    world.createObject("Silent").addComponent<RandomSound>().zvuky = clips;
    // Five frames must still leave a single error, so the complaint is not repeated.
    for (int i = 0; i < 5; ++i) world.step(kDt);
    EXPECT_EQ(captured.count(LogLevel::Error, "has no AudioSource"), 1u);
}

TEST(ScreenshotsTest, PressesNumberNewFilesAndNeverOverwriteEarlierRuns) {
    testing::TempDir dir("pavouk-shots");
    const std::filesystem::path pictures = dir / "Pictures";
    std::filesystem::create_directories(pictures / "pavouk");
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    // The gap shows how numbers are chosen: the first press takes 3, the second passes over 4 and
    // takes 5, the third takes 6.
    for (int n : {1, 2, 4})
        std::ofstream(pictures / "pavouk" / ("screen" + std::to_string(n) + ".png")) << "earlier run";

    Log log;
    LogCapture captured(log);
    World world(log);
    AppServices& app = world.addService(std::make_unique<AppServices>(log, dir / "data", "true"));
    auto& input = world.addService(std::make_unique<InputService>(log));
    auto& script = static_cast<ScriptedInput&>(input.addSource(std::make_unique<ScriptedInput>()));
    auto& shots = world.createObject("Camera man").addComponent<screenshots>();
    ASSERT_EQ(app.screenshots().folder(), pictures / "pavouk");

    // Space goes down at frame 10 and up at 13, so it is held for frames 10, 11 and 12.
    script.at(2).tapKey("f").at(5).tapKey("f12").at(8).tapKey("f").at(10).keyDown("space").at(13).keyUp(
        "space");
    std::vector<int> numbers;
    for (int i = 0; i < 16; ++i) {
        const int before = shots.counter;
        world.step(kDt);
        if (shots.counter != before) numbers.push_back(shots.counter);
    }
    unsetenv("XDG_PICTURES_DIR");
    EXPECT_EQ(numbers, (std::vector<int>{3, 5, 6})) << "three presses, three new numbers past the old files";
    EXPECT_EQ(captured.count(LogLevel::Info, "aa"), 3u);
    EXPECT_EQ(captured.count(LogLevel::Info, "space"), 3u) << "once per frame while held";
    for (int n : {1, 2, 4})
        EXPECT_EQ(testing::readText(pictures / "pavouk" / ("screen" + std::to_string(n) + ".png")),
                  "earlier run");
}

TEST(ScreenshotsPicture, ThreePressesInAWindowWriteThreeNewPictures) {
    // The key in a real window: each press becomes a PNG of the drawn frame, numbered after the
    // pictures already there, which stay as they were.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    testing::TempDir dir("pavouk-shots-window");
    const std::filesystem::path folder = dir / "Pictures" / "pavouk";
    std::filesystem::create_directories(folder);
    setenv("XDG_PICTURES_DIR", (dir / "Pictures").c_str(), 1);
    std::ofstream(folder / "screen1.png") << "earlier run";

    Log log;
    World world(log);
    world.addService(std::make_unique<AppServices>(log, dir / "data", "true"));
    RenderOptions options;
    options.window.width = 320;
    options.window.height = 200;
    options.window.vsync = false;
    std::unique_ptr<RenderService> render = RenderService::create(world, options);
    if (!render) {
        // A skipped test leaves here, so the variable has to be unset on this path as well.
        unsetenv("XDG_PICTURES_DIR");
        GTEST_SKIP() << "no OpenGL window can be made here";
    }
    world.addService(std::move(render));
    auto& input = world.addService(std::make_unique<InputService>(log));
    auto& script = static_cast<ScriptedInput&>(input.addSource(std::make_unique<ScriptedInput>()));
    world.createObject("Camera").addComponent<Camera>();
    world.createObject("Camera man").addComponent<screenshots>();
    script.at(2).tapKey("f").at(6).tapKey("f12").at(10).tapKey("f");
    // Sixteen frames leave a few after the last press at frame 10 for its picture to be written.
    for (int i = 0; i < 16; ++i) world.step(kDt);
    unsetenv("XDG_PICTURES_DIR");

    EXPECT_EQ(testing::readText(folder / "screen1.png"), "earlier run");
    for (int n : {2, 3, 4}) {
        const std::filesystem::path file = folder / ("screen" + std::to_string(n) + ".png");
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        const std::string bytes = testing::readText(file);
        ASSERT_GT(bytes.size(), 8u);
        // A PNG begins with an 8-byte signature: one non-text byte, then the letters PNG.
        EXPECT_EQ(bytes.substr(1, 3), "PNG") << file << " is not a PNG";
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "screen5.png"));
}

}  // namespace
}  // namespace pavouk
