// Draws a UI frame through ImGui's OpenGL backend into an offscreen SDL window and reads pixels back:
// the path the renderer's overlay hook takes. Skipped where no OpenGL context can be made.

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include "ui/images.h"
#include "ui_fixture.h"

namespace pavouk::ui_test {
namespace {

// Owns a hidden OpenGL window and its context. A failure at any step leaves context null, which
// the test uses to skip itself. The destructor releases what was made, the context before its
// window.
struct GlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GlWindow() {
        // The final 0 keeps a video driver that the environment has already chosen.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        // Set before the window is created, because SDL applies these attributes at that point.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window = SDL_CreateWindow("ui", 0, 0, 320, 180, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
    }
    ~GlWindow() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

TEST_F(UiFixture, OverlayDrawsWithOpenGl) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "Mesa's GL driver leaks at exit, which the leak checker would blame on this test";
#endif
    GlWindow gl;
    if (!gl.context) GTEST_SKIP() << "no OpenGL context here: " << SDL_GetError();
    using ClearColor = void (*)(float, float, float, float);
    using Clear = void (*)(unsigned);
    using ReadPixels = void (*)(int, int, int, int, unsigned, unsigned, void*);
    // Looked up after GlWindow has made its context, since SDL needs a current one to give valid
    // addresses.
    auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
    auto readPixels = reinterpret_cast<ReadPixels>(SDL_GL_GetProcAddress("glReadPixels"));
    ASSERT_TRUE(clearColor && clear && readPixels);

    ui.setScreenSize({320, 180});
    // Equal to the screen size, so the scale is 1 and Red covers pixels 0 to 159 across.
    canvas.referenceResolution = {320, 180};
    Image& red = place("Red", {0, 0}, {160, 180}).addComponent<Image>();  // the left half
    red.color = {1, 0, 0, 1};
    steps(1);
    // Blue marks what the overlay leaves untouched, so the clear has to come before drawOverlay().
    clearColor(0, 0, 1, 1);
    clear(GL_COLOR_BUFFER_BIT);
    ui.drawOverlay();
    unsigned char left[4] = {}, right[4] = {};
    // x 40 lies in the red half and x 280 outside it. Row 90 is mid-height, so it does not matter
    // that OpenGL counts rows from the bottom.
    readPixels(40, 90, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, left);
    readPixels(280, 90, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, right);
    EXPECT_EQ(captured.count(LogLevel::Error), 0u);
    EXPECT_EQ((std::array<int, 3>{left[0], left[1], left[2]}), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ((std::array<int, 3>{right[0], right[1], right[2]}), (std::array<int, 3>{0, 0, 255}));
}

}  // namespace
}  // namespace pavouk::ui_test
