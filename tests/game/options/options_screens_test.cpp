// The rest of what the options bring: the display keys and the frame counter, the interface sounds on
// every button, the scene's music, and the captions of danger sounds.

#include "app/display_service.h"
#include "options/ui_sounds.h"
#include "player/danger_captions.h"
#include "player/player_fixture.h"
#include "shared/options_table.h"
#include "shared/stored_keys.h"
#include "ui/button.h"

namespace pavouk::player_test {
namespace {

// Drives the display service with scripted keys and timed frames, and the sound, music and caption
// components with clicks, panels and a moved spider, then reads back their state. Components that
// need wiring are added to an inactive object, which is turned on once their fields are set. Keys
// are scripted for the current frame and take effect in the step that follows, while a button
// click is checked at once. Captions, further down, adds a camera, a spider and a caption line.
struct Screens : PlayerWorld {
    DisplayService& display = world.addService(std::make_unique<DisplayService>(nullptr, &input, &ui));

    // The held key goes down before the tap in the same frame and is released only in the next
    // one, so it is still down when the tap is handled.
    void tap(const char* key, const char* held = nullptr) {
        if (held) script.at(input.frame()).keyDown(held);
        script.at(input.frame()).tapKey(key);
        steps(1);
        if (held) script.at(input.frame()).keyUp(held);
        steps(1);
    }
};

TEST_F(Screens, F11AndAltEnterSwitchFullScreenAndTellTheStore) {
    std::vector<bool> told;
    // Records each report in order. The final comparison allows exactly two, so it also fails if
    // Enter alone reports anything.
    display.onFullscreenKey = [&](bool on) { told.push_back(on); };
    tap("f11");
    EXPECT_TRUE(display.fullscreen());
    tap("return", "left alt");
    EXPECT_FALSE(display.fullscreen());
    tap("return");  // Enter alone is no switch
    EXPECT_FALSE(display.fullscreen());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(Screens, TheFrameCounterCountsRealFramesAlsoWhilePaused) {
    display.setFpsCounter(true);
    // Stops game time, so the counter can only advance on real frame time.
    world.time().timeScale = 0;
    steps(40);  // 1/60 s each: two windows of half a second
    EXPECT_EQ(display.fpsText(), "60 FPS");
    for (int i = 0; i < 30; ++i) world.step(1.0f / 30);  // the last whole half second at 30
    EXPECT_EQ(display.fpsText(), "30 FPS");
}

TEST_F(Screens, EveryButtonClickPlaysTheClickOnTheInterfaceChannel) {
    SceneObject& sounds = world.createObject("Interface sounds");
    sounds.setActive(false);
    auto& source = sounds.addComponent<AudioSource>();
    // An automatic start would make the check before the click fail.
    source.playOnAwake = false;
    source.channel = AudioChannel::Interface;
    sounds.addComponent<UiSounds>();
    sounds.setActive(true);
    // Created after the sounds and not linked to them, so the click has to arrive through the
    // interface's shared hook.
    auto& button = world.createObject("Any button").addComponent<Button>();
    steps(1);
    EXPECT_FALSE(source.isPlaying());
    button.click();
    EXPECT_TRUE(source.isPlaying());
    // Silences the click, so that playing again can only come from the refusal.
    source.stop();
    UiSounds::refuse(world);
    EXPECT_TRUE(source.isPlaying()) << "the refusal";

    source.stop();
    world.destroy(sounds);
    steps(1);
    button.click();  // nothing left to play it: no crash, no sound
    // The hook must be empty once its owner is destroyed, or a later click would call into an
    // object that is gone.
    EXPECT_FALSE(static_cast<bool>(ui.onButtonClick));
}

TEST_F(Screens, TheLevelsMusicStopsForGoodWhenItsPanelIsShown) {
    SceneObject& panel = world.createObject("Level complete");
    panel.setActive(false);
    SceneObject& music = world.createObject("Music");
    music.setActive(false);
    auto& source = music.addComponent<AudioSource>();
    source.clip = {"sounds/music_level.json"};
    source.loop = true;
    source.channel = AudioChannel::Music;
    music.addComponent<SceneMusic>().stopWhen = {&panel};
    music.setActive(true);
    steps(2);
    EXPECT_TRUE(source.isPlaying());
    panel.setActive(true);
    steps(1);
    EXPECT_FALSE(source.isPlaying());
    panel.setActive(false);
    // Two frames were enough for the music to be playing at the start, so a restart would show
    // here.
    steps(2);
    EXPECT_FALSE(source.isPlaying());
}

struct Captions : PlayerWorld {
    Text* line = nullptr;
    SceneObject* eye = nullptr;
    SceneObject* spider = nullptr;

    void SetUp() override {
        eye = &object("Camera", {0, 1.7f, 0});  // facing +z
        spider = &object("Spider", {0, 0, 20});
        spider->setTag("dino");
        // The captions get the line and the view but no reference to the spider, whose tag is
        // already set when they wake.
        SceneObject& hud = world.createObject("HUD");
        hud.setActive(false);
        line = &world.createObject("Caption", &hud).addComponent<Text>();
        auto& captions = hud.addComponent<DangerCaptions>();
        captions.caption = line;
        captions.view = eye;
        hud.setActive(true);
        steps(1);
    }
};

TEST_F(Captions, ASpiderCloseBehindAndABiteAreCaptionedOnlyWithTheOption) {
    // The camera looks along +z, so a negative z is behind it: {3, 0, -3} is about 4.2 away and
    // counts, while 12 is too far. The bite case keeps the spider far in front, so only the bite
    // can explain the text. The last case has both causes and must stay silent with the option
    // off.
    struct Case {
        bool option;
        Vec3 spider;
        bool bite;
        std::string_view shown;
    } cases[] = {
        {true, {0, 0, -4}, false, DangerCaptions::kBehindText},
        {true, {3, 0, -3}, false, DangerCaptions::kBehindText},
        {true, {0, 0, 4}, false, ""},     // in sight
        {true, {4, 0, 0.5f}, false, ""},  // beside, not behind
        {true, {0, 0, -12}, false, ""},   // too far to worry about
        {true, {0, 0, 20}, true, DangerCaptions::kBiteText},
        {false, {0, 0, -4}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shown.empty() ? "nothing" : c.shown) + " at z " +
                     std::to_string(c.spider.z));
        setOptionValue(&settings, kCaptions, c.option ? 1 : 0);
        spider->transform().setPosition({0, 0, 20});
        // Back to 0 before every case, so that a bite is a change from 0 to 1.
        settings.setInt(kUtok, 0);
        // 200 frames of 1/60 s are about 3.3 seconds, longer than a caption stays.
        steps(200);  // whatever was shown has gone
        EXPECT_EQ(line->text, "");
        spider->transform().setPosition(c.spider);
        if (c.bite) settings.setInt(kUtok, 1);
        steps(2);
        EXPECT_EQ(line->text, c.shown);
    }
    // A caption goes after its time and does not come back while the spider stays.
    setOptionValue(&settings, kCaptions, 1);
    // The last case left the bite set and the spider close behind; both are cleared so that the
    // next caption comes from the spider's approach alone.
    settings.setInt(kUtok, 0);
    spider->transform().setPosition({0, 0, 20});
    steps(200);
    spider->transform().setPosition({0, 0, -4});
    steps(2);
    EXPECT_EQ(line->text, DangerCaptions::kBehindText);
    steps(200);
    EXPECT_EQ(line->text, "");
}

}  // namespace
}  // namespace pavouk::player_test
