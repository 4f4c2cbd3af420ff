// The window on SDL's offscreen driver: events reach listeners once per frame, focus changes are
// reported, and a window that cannot open is a reported start-up failure, not a crash.

#include <gtest/gtest.h>

#include <cstdlib>

#include "render/sdl_events.h"
#include "render_fixture.h"

namespace pavouk::testing {
namespace {

/// Sets an environment variable for the scope of a test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv, which may invalidate the pointer from getenv. The
        // flag tells a variable that was unset from one set to an empty string; the comma puts
        // both assignments under the if.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // The pointer is kept, not the text, so the name must outlive this object; a string literal
    // does.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(Window, EventsReachListenersAndFocusIsReported) {
    // The first argument is false to get a real window, which the event and focus checks need;
    // true makes a headless world.
    RenderWorld r(false, 320, 240);
    ASSERT_NE(r.render, nullptr);
    ASSERT_NE(r.render->events(), nullptr);
    EXPECT_TRUE(r.render->window()->offscreen());

    std::vector<Uint32> seen;
    const int id = r.render->events()->addListener([&](const SDL_Event& e) { seen.push_back(e.type); });
    std::vector<bool> focus;
    r.render->setFocusListener([&](bool focused) { focus.push_back(focused); });

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_f;
    SDL_PushEvent(&key);
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.windowID = 0;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_Event gained = lost;
    gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    // The offscreen window has id 1 or more; fill it in from the window itself.
    lost.window.windowID = gained.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    // Gained goes in before lost, so the listener must report true, then false, and the window
    // must end up without focus.
    SDL_PushEvent(&gained);
    SDL_PushEvent(&lost);
    EXPECT_TRUE(seen.empty()) << "events wait for the frame";
    r.step();
    // Searched for rather than compared as a whole list, so other events in the queue do not
    // matter.
    EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<Uint32>(SDL_KEYDOWN)), seen.end());
    EXPECT_EQ(focus, (std::vector<bool>{true, false}));
    EXPECT_FALSE(r.render->window()->hasFocus());

    r.render->events()->removeListener(id);
    seen.clear();
    SDL_PushEvent(&key);
    r.step();
    EXPECT_TRUE(seen.empty()) << "a removed listener hears nothing";

    EXPECT_FALSE(r.render->quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    r.step();
    EXPECT_TRUE(r.render->quitRequested());
}

TEST(Window, WindowPointsBecomeBottomUpScreenPixels) {
    RenderWorld r(false, 320, 240);
    ASSERT_NE(r.render, nullptr);
    const float scale = r.render->window()->pixelsPerPoint();
    EXPECT_EQ(r.render->screenPointFromWindow({0, 0}), Vec2(0, 240)) << "SDL's top-left corner";
    // Points are scaled to pixels and y is flipped: at one pixel per point, (100, 40) becomes
    // (100, 200).
    EXPECT_EQ(r.render->screenPointFromWindow({100, 40}), Vec2(100 * scale, 240 - 40 * scale));
    RenderWorld headless(true, 800, 600);
    EXPECT_EQ(headless.render->screenPointFromWindow({10, 590}), Vec2(10, 10));
}

TEST(Window, AWindowThatCannotOpenIsAReportedStartUpFailure) {
    // Must be set before the service is created, since SDL picks its driver when video starts. The
    // destructor puts the old value back for the tests that follow.
    const ScopedEnv driver("SDL_VIDEODRIVER", "no_such_driver");
    Log log;
    LogCapture capture(log);
    World world(log);
    RenderOptions options;
    EXPECT_EQ(RenderService::create(world, options), nullptr);
    EXPECT_EQ(capture.count(LogLevel::Error, "RENDER: fatal: cannot start SDL video"), 1u);
}

TEST(Window, SizesFromTheCommandLine) {
    Log log;
    LogCapture capture(log);
    struct Case {
        const char* text;
        std::pair<int, int> size;
    };
    // Either case of the x is accepted. Text with a missing, extra or negative number gives the
    // fallback, and so do 100x100 and 99999x600, which are well formed but outside the accepted
    // range.
    for (const Case& c :
         {Case{"1920x1080", {1920, 1080}}, Case{"800X600", {800, 600}}, Case{"640x", {1280, 720}},
          Case{"x480", {1280, 720}}, Case{"big", {1280, 720}}, Case{"100x100", {1280, 720}},
          Case{"1280x720x3", {1280, 720}}, Case{"-5x600", {1280, 720}}, Case{"99999x600", {1280, 720}}}) {
        capture.clear();
        EXPECT_EQ(parseWindowSize(c.text, {1280, 720}, log), c.size) << c.text;
        // The fallback is recognised by its size, so a valid 1280x720 cannot be added here: it
        // would be expected to warn.
        const bool fellBack = c.size == std::pair{1280, 720};
        EXPECT_EQ(capture.count(LogLevel::Warning, std::string("--size \"") + c.text + "\""),
                  fellBack ? 1u : 0u)
            << c.text;
    }
}

TEST(DebugLines, LastOneFrame) {
    RenderWorld r;
    r.camera({0, 0, 0});
    // Two lines from the list and one single line make the 3 counted below. Drawing the frame uses
    // them up, so the next one has none.
    r.render->drawLines({{{0, 0, 5}, {1, 0, 5}}, {{0, 1, 5}, {1, 1, 5}}}, {1, 0, 0, 1});
    r.render->drawLine({0, 0, 5}, {0, 1, 5}, {0, 1, 0, 1});
    r.step();
    EXPECT_EQ(r.render->stats().lines, 3);
    r.step();
    EXPECT_EQ(r.render->stats().lines, 0);
}

}  // namespace
}  // namespace pavouk::testing
