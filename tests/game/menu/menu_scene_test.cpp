// The game's own "menu" scene, driven the way a player drives it: mouse, touch, keyboard and gamepad.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>

#include "menu/game_manager.h"
#include "menu/menu_navigator.h"
#include "menu_test_world.h"
#include "ui/button.h"
#include "ui/slider.h"
#include "ui/text_label.h"

namespace pavouk {
namespace {

using namespace menu_test;

/// The game's menu with its content, and two stand-in level scenes.
struct GameMenu : MenuWorld {
    // A start can fail when `window` is true. Then `opened` stays false, no scene is loaded, and
    // `render` and `scenes` are still null, so a test that asks for a window has to look at
    // `opened` before it steps or uses them.
    explicit GameMenu(std::uint64_t seed = 1, bool window = false) : MenuWorld(seed) {
        for (const char* dir :
             {"meshes", "materials", "anims", "templates", "catalogue", "sounds", "textures"})
            fs::copy(fs::path(PAVOUK_CONTENT_DIR) / dir, content() / dir, fs::copy_options::recursive);
        copyGameContent("links.json");
        copyGameContent("scenes/menu.json");
        // Each level is a scene with a single object, just enough to arrive in and be recognised
        // by its scene name.
        for (const char* name : {"Hra", "Hra 2"})
            writeFile(content() / "scenes" / (std::string(name) + ".json"),
                      std::string(R"({"scene": ")") + name + R"(", "objects": [{"name": "Level"}]})");
        opened =
            start({{"menu", "scenes/menu.json"}, {"Hra", "scenes/Hra.json"}, {"Hra 2", "scenes/Hra 2.json"}},
                  window);
        if (!opened) return;
        EXPECT_TRUE(scenes->loadNow("menu"));
        step(2);
    }
    bool opened = false;
    /// The centre of a widget on the screen now.
    Vec2 centreOf(std::string_view path) {
        SceneObject* o = findAny(path);
        EXPECT_NE(o, nullptr) << path;
        std::optional<UiRect> r = o ? world->service<UiService>()->screenRect(*o) : std::nullopt;
        EXPECT_TRUE(r) << path << " is not on screen";
        // After a failure the test carries on with (-1, -1), a point off the screen, instead of
        // reading an empty value.
        return r ? r->center() : Vec2(-1);
    }
    /// Runs until `done` or `frames` frames.
    bool runUntil(const std::function<bool()>& done, int frames = 30) {
        // `done` is asked before each step and once more after the last, so a condition that
        // already holds costs no frame and one met by the final step still counts. The default of
        // 30 frames is half a second.
        for (int i = 0; i < frames && !done(); ++i) step();
        return done();
    }
    [[nodiscard]] bool shows(std::string_view path) const {
        SceneObject* o = findAny(path);
        return o && o->activeInHierarchy();
    }
    // Scripted events are placed by this frame number. The tests schedule from now() + 1 on, then
    // step far enough to reach the event.
    [[nodiscard]] std::int64_t now() const { return world->service<InputService>()->frame(); }
};

TEST(MenuSceneTest, LoadsAndRunsWithoutAWord) {
    GameMenu m;
    // 240 frames are four seconds, so a warning that comes late is caught as well as one from
    // loading.
    m.step(240);
    for (const LogLine& line : m.captured.lines())
        if (line.level != LogLevel::Info) ADD_FAILURE() << line.text;
    EXPECT_TRUE(m.shows("Canvas/MainButtons/Play"));
    EXPECT_FALSE(m.shows("Canvas/Levels"));
    EXPECT_FALSE(m.shows("CanvasOptions"));
    EXPECT_EQ(m.find<Text>("Canvas/Status/Coins")->text, "$4000");
    EXPECT_EQ(m.find<Text>("Canvas/Status/Level")->text, "LVL 1");
    EXPECT_EQ(m.find<Text>("Canvas/Loadout/FirstWeapon")->text, "Pistol");
    EXPECT_EQ(m.find<Text>("CanvasOptions/Panel/Percent")->text, "0%");
    int creatures = 0;
    // This counts the creatures whose own switch is on, whichever one it is.
    for (SceneObject* c : m.findAny("Creatures")->children()) creatures += c->activeSelf();
    EXPECT_EQ(creatures, 1);
    // One entry for each of the ownership keys "0" to "22" in the store.
    EXPECT_EQ(m.find<GameManager>("Menu")->zbrane.size(), 23u);
}

TEST(MenuSceneTest, MouseClicksPlayThenTheFirstLevel) {
    GameMenu m;
    m.script->at(m.now() + 1).click(m.centreOf("Canvas/MainButtons/Play"));
    ASSERT_TRUE(m.runUntil([&] { return m.shows("Canvas/Levels"); }));
    EXPECT_FALSE(m.shows("Canvas/MainButtons"));
    m.step();
    // The button's place is looked up only now, with the levels panel up, because centreOf needs a
    // widget that is on the screen.
    m.script->at(m.now() + 1).click(m.centreOf("Canvas/Levels/Grid/Level1"));
    ASSERT_TRUE(m.runUntil([&] { return m.world->sceneName() == "Hra"; }));
    // Levels are stored counting from 0, so the Level1 button gives 0 and Level2 gives 1.
    EXPECT_EQ(m.settings->getInt("level"), 0);
    EXPECT_EQ(m.captured.count(LogLevel::Error), 0u);
}

TEST(MenuSceneTest, ATapOnTheTouchScreenWorksLikeAClick) {
    GameMenu m;
    const Vec2 play = m.centreOf("Canvas/MainButtons/Play");
    // A finger is named by its number, here 1, and the same number has to lift again for the tap
    // to end. It stays down for two frames here and for one in the tap on Back.
    m.script->at(m.now() + 1).touchDown(1, play).at(m.now() + 3).touchUp(1);
    ASSERT_TRUE(m.runUntil([&] { return m.shows("Canvas/Levels"); }));
    m.step();
    const Vec2 back = m.centreOf("Canvas/Levels/Back");
    m.script->at(m.now() + 1).touchDown(1, back).at(m.now() + 2).touchUp(1);
    EXPECT_TRUE(m.runUntil([&] { return m.shows("Canvas/MainButtons/Play"); }));
}

TEST(MenuSceneTest, KeyboardAndGamepadReachEveryPanel) {
    GameMenu m;
    MenuNavigator& nav = *m.find<MenuNavigator>("Menu");
    Button& play = *m.find<Button>("Canvas/MainButtons/Play");
    const Vec4 playColour = play.color;
    EXPECT_EQ(nav.focused(), nullptr) << "no highlight until a key asks for one";

    m.script->at(m.now() + 1).tapKey("down");  // the first key shows the highlight where it starts
    m.step(3);
    ASSERT_EQ(nav.focused(), &play);
    EXPECT_NE(play.color, playColour) << "the highlight is visible";

    m.script->at(m.now() + 1).tapKey("pad a");
    ASSERT_TRUE(m.runUntil([&] { return m.shows("Canvas/Levels"); }));
    m.step();
    EXPECT_EQ(play.color, playColour) << "a button that loses the highlight looks as before";
    EXPECT_EQ(nav.focused(), m.find<Button>("Canvas/Levels/Grid/Level1"));

    // The grid has four buttons to a row: right goes from Level1 to Level2, and down adds four,
    // giving Level6.
    m.script->at(m.now() + 1).tapKey("pad dpad right").at(m.now() + 3).tapKey("down");
    m.step(5);
    EXPECT_EQ(nav.focused(), m.find<Button>("Canvas/Levels/Grid/Level6")) << "right, then down a row";

    m.script->at(m.now() + 1).tapKey("right").at(m.now() + 3).tapKey("right");
    m.step(5);
    ASSERT_EQ(nav.focused(), m.find<Button>("Canvas/Levels/Grid/Level8"));
    // A stick held over: one step at once, the next after the repeat delay (0.4 s), then every 0.15 s.
    m.script->at(m.now() + 1).padAxis("pad leftx", -1).at(m.now() + 31).padAxis("pad leftx", 0);
    // The stick is held for 30 frames, or 0.5 s. Steps fall at 0 s and 0.4 s, and the next would
    // come at 0.55 s, so the highlight goes from Level8 over Level7 to Level6.
    m.step(32);
    EXPECT_EQ(nav.focused(), m.find<Button>("Canvas/Levels/Grid/Level6")) << "two steps in half a second";
    // 20 frames are 0.33 s, longer than the 0.15 s repeat, so a stick still taken as held would
    // have moved on by now.
    m.step(20);
    EXPECT_EQ(nav.focused(), m.find<Button>("Canvas/Levels/Grid/Level6")) << "released: no more steps";

    // Up from Level6 is Level2, whose stored number is 1 and whose scene is "Hra 2".
    m.script->at(m.now() + 1).tapKey("up").at(m.now() + 3).tapKey("return");
    ASSERT_TRUE(m.runUntil([&] { return m.world->sceneName() == "Hra 2"; }));
    EXPECT_EQ(m.settings->getInt("level"), 1);
}

TEST(MenuSceneTest, OptionsSliderChangesTheQualityAtOnceAndEscapeStays) {
    GameMenu m;
    m.script->at(m.now() + 1).click(m.centreOf("Canvas/MainButtons/Options"));
    ASSERT_TRUE(m.runUntil([&] { return m.shows("CanvasOptions"); }));
    m.step();

    const UiRect slider =
        *m.world->service<UiService>()->screenRect(*m.findAny("CanvasOptions/Panel/Slider"));
    const Vec2 from = slider.center();
    // The drag ends 40 pixels beyond the slider's right edge, so the value has to stop at its top,
    // level 5, shown as 100%.
    const Vec2 to{slider.max().x + 40, from.y};
    m.script->at(m.now() + 1).drag(from, to, 4);
    ASSERT_TRUE(m.runUntil([&] { return m.render->quality().qualityLevel() == 5; }));
    EXPECT_EQ(m.find<Text>("CanvasOptions/Panel/Percent")->text, "100%");
    EXPECT_EQ(m.settings->getInt("SetQualityLevel"), 5);

    // Keys on the options panel stay on it: the buttons it covers are out of reach.
    m.script->at(m.now() + 1).tapKey("down");
    // This first key only brings up the highlight; the quality is still 5 when the two lefts
    // begin.
    m.step(3);
    EXPECT_EQ(m.find<MenuNavigator>("Menu")->focused(), m.find<Slider>("CanvasOptions/Panel/Slider"));
    m.script->at(m.now() + 1).tapKey("left").at(m.now() + 3).tapKey("left");
    m.step(5);
    // Five levels make up 100%, so each is worth 20%: two steps down from 5 leave 3, or 60%.
    EXPECT_EQ(m.render->quality().qualityLevel(), 3) << "left lowers the highlighted slider a step at a time";
    EXPECT_EQ(m.find<Text>("CanvasOptions/Panel/Percent")->text, "60%");

    m.script->at(m.now() + 1).tapKey("escape");
    m.step(3);
    EXPECT_FALSE(m.app->quitRequested()) << "the back key does not quit over the options";

    m.script->at(m.now() + 1).click(m.centreOf("CanvasOptions/Panel/Back"));
    ASSERT_TRUE(m.runUntil([&] { return !m.shows("CanvasOptions"); }));
    m.step();
    // From the main canvas it asks first; Escape again takes the question back, the answer quits.
    m.script->at(m.now() + 1).tapKey("escape");
    m.step(3);
    EXPECT_FALSE(m.app->quitRequested());
    EXPECT_TRUE(m.shows("CanvasQuit"));
    m.script->at(m.now() + 1).tapKey("escape");
    m.step(3);
    EXPECT_FALSE(m.shows("CanvasQuit"));
    EXPECT_FALSE(m.app->quitRequested());
    m.script->at(m.now() + 1).tapKey("escape");
    m.step(3);
    m.script->at(m.now() + 1).click(m.centreOf("CanvasQuit/Panel/Yes"));
    ASSERT_TRUE(m.runUntil([&] { return m.app->quitRequested(); }));
}

TEST(MenuSceneTest, ThePictureOfTheMenu) {
    // Drawn the way the game draws it: the scene, then the UI over it, read back before the swap.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The driver has to be chosen before this line, since the constructor opens the window. The 0
    // passed to setenv keeps a driver that the environment already names.
    GameMenu m(3, true);
    if (!m.opened) GTEST_SKIP() << "no OpenGL window can be made here";
    m.step(90);
    const fs::path pictures = fs::path(PAVOUK_BINARY_DIR) / "test-pictures";
    fs::create_directories(pictures);
    const fs::path picture = pictures / "menu.png";
    // A picture left by an earlier run would otherwise pass for this one if nothing were drawn.
    fs::remove(picture);
    m.render->captureScreenshot(picture.string());
    // The capture is only asked for above; this frame draws the menu and writes the file.
    m.step();
    for (const LogLine& line : m.captured.lines())
        if (line.level == LogLevel::Error) ADD_FAILURE() << line.text;

    int w = 0, h = 0, channels = 0;
    // The last argument asks for three bytes a pixel whatever the file holds, and the index below
    // relies on that.
    unsigned char* pixels = stbi_load(picture.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "no picture at " << picture;
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    // Rows run from the top with no padding: pixel (120, 286) of a 1280 wide picture starts at
    // byte (286 * 1280 + 120) * 3. The point has to lie inside the picture.
    auto at = [&](Vec2 p) {
        const unsigned char* px =
            pixels + (static_cast<std::size_t>(p.y) * w + static_cast<std::size_t>(p.x)) * 3;
        return Vec3(px[0], px[1], px[2]);
    };
    const Vec3 play = at(m.centreOf("Canvas/MainButtons/Play") - Vec2(140, 0));  // left of its label
    EXPECT_GT(play.x, 150) << "the PLAY button is drawn in the menu's red";
    EXPECT_LT(play.y, 90);
    const Vec3 panel = at({470, 690});  // the dark panel behind the buttons
    // The three channels are added up, 765 being white, so this panel is nearly black while the
    // ground below must be a little brighter than that.
    EXPECT_LT(panel.x + panel.y + panel.z, 60);
    const Vec3 ground = at({900, 650});  // the clearing the spider stands in
    EXPECT_GT(ground.x + ground.y + ground.z, 30) << "the scene is drawn under the UI";
    stbi_image_free(pixels);
}

}  // namespace
}  // namespace pavouk
