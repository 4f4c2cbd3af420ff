/*
 * Feeds hand-built SDL events to SdlInput and checks what comes out for the input service. No
 * window is opened: handleEvent() translates an event and queues the result, and poll() hands the
 * queue over and empties it. A test therefore calls take() once for each group of events and keeps
 * what it returns.
 */
#include "input/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "core/log.h"

namespace pavouk::input_test {
namespace {

struct SdlTranslation : ::testing::Test {
    Log log;
    SdlInput sdl{log};

    std::vector<InputEvent> take() {
        std::vector<InputEvent> out;
        sdl.poll(0, out);
        return out;
    }
};

TEST(SdlKeyNames, CommonKeys) {
    // The Android back key shares the name "escape", so one name serves both. A key without a name
    // gives an empty string and not null, which EXPECT_STREQ tells apart.
    const struct {
        int key;
        const char* name;
    } cases[] = {
        {SDLK_SPACE, "space"},       {SDLK_f, "f"},         {SDLK_ESCAPE, "escape"}, {SDLK_AC_BACK, "escape"},
        {SDLK_LEFT, "left"},         {SDLK_RIGHT, "right"}, {SDLK_7, "7"},           {SDLK_F12, "f12"},
        {SDLK_LSHIFT, "left shift"}, {SDLK_PRINTSCREEN, ""}};
    for (const auto& c : cases) EXPECT_STREQ(sdlKeyName(c.key), c.name) << c.key;
}

TEST_F(SdlTranslation, KeysIgnoreRepeats) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_e;
    sdl.handleEvent(e);
    // The zeroed event above counted as a first press; the same event marked as a repeat must add
    // nothing.
    e.key.repeat = 1;
    sdl.handleEvent(e);
    const auto events = take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, InputEventKind::Press);
    EXPECT_EQ(events[0].name, "e");
    EXPECT_TRUE(take().empty()) << "poll drains";
}

TEST_F(SdlTranslation, SdlsMouseCopiesOfFingersAreDropped) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    sdl.handleEvent(e);
    EXPECT_TRUE(take().empty());

    // The same click from a real mouse. It gives two events, and the move comes first so that the
    // press happens at the click's position.
    e.button.which = 0;
    e.button.x = 12;
    e.button.y = 34;
    sdl.handleEvent(e);
    const auto events = take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, InputEventKind::PointerMove);
    EXPECT_EQ(events[0].position, Vec2(12, 34));
    EXPECT_EQ(events[1].name, "mouse 0");
}

TEST_F(SdlTranslation, FingersAndSticks) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 3;
    // SDL gives finger positions as fractions of the window: 0.5 * 1280 = 640 and 0.25 * 720 =
    // 180.
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    sdl.handleEvent(e);  // no window: the 1280x720 reference size
    SDL_Event a{};
    a.type = SDL_CONTROLLERAXISMOTION;
    a.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    a.caxis.value = -32768;  // pushed fully up
    sdl.handleEvent(a);
    const auto events = take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, InputEventKind::TouchDown);
    EXPECT_EQ(events[0].position, Vec2(640, 180));
    EXPECT_EQ(events[1].name, "pad lefty");
    // SDL counts up as negative, so the sign is turned. -32768 is one further from zero than the
    // positive end of the range, 32767, and must still give 1 and no more.
    EXPECT_FLOAT_EQ(events[1].value, 1) << "up is positive";
}

TEST_F(SdlTranslation, WindowCloseIsQuit) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    sdl.handleEvent(e);
    const auto events = take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, InputEventKind::Quit);
}

}  // namespace
}  // namespace pavouk::input_test
