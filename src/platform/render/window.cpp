/*
 * Opens an SDL window with an OpenGL context and keeps its focus, fullscreen and quit state.
 * `Window::open` picks a video driver, starts SDL video, makes the window and then the context,
 * and gives back null with a reason when one of these steps fails. After that `pumpEvents` is what
 * moves focus and quit forward, so `hasFocus` and `quitRequested` answer as of its last call.
 * Sizes are asked of SDL on each call and not stored.
 */
#include "render/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "render/sdl_events.h"

namespace pavouk {

namespace {
bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}
}  // namespace

// The driver variable is looked at first, so "offscreen" or "dummy" answers false even with
// DISPLAY set. With another driver name one of the two display variables is still needed, and one
// set to an empty text counts as unset.
bool hasWindowSystem() {
    if (const char* driver = std::getenv("SDL_VIDEODRIVER");
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        return false;
    return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY");
}

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SdlEventHub events;
    std::function<void(bool)> focusListener;
    bool focused = false;
    bool quit = false;
    bool fullscreen = false;
    bool offscreen = false;
    std::string driver;

    // The order matters: the context belongs to the window and both need the video subsystem, so
    // that goes last. The null tests let `open` return early at any stage and have this undo just
    // what was made.
    ~Impl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::open(const WindowOptions& options, Log& log, std::string& error) {
    // The hint has to be set before SDL_InitSubSystem, which is where SDL picks its driver.
    if (!envSet("SDL_VIDEODRIVER") && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
        // No display server: the offscreen driver still gives Mesa a real GL context.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        log.info("RENDER: no display server; drawing offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // Made only once SDL video has started, because its destructor quits that subsystem and a
    // failed start must not be matched by a quit.
    auto impl = std::make_unique<Impl>();
    impl->driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    impl->offscreen = impl->driver == "offscreen" || impl->driver == "dummy";

    // SDL uses these attributes while creating the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, flags);
    if (!impl->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    impl->fullscreen = options.fullscreen;
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    // epoxy gives the version as ten times major plus minor: 3.3 is 33, while 21 fails here and is
    // reported as "2.1". It needs the context made above to be current.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 or newer is needed; this driver offers " +
                std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync && !impl->offscreen)
        log.warning("RENDER: vsync is not available: ", SDL_GetError());
    // The starting state comes from the window flags, so a queued focus event that only repeats it
    // is dropped by `pumpEvents`.
    impl->focused = (SDL_GetWindowFlags(impl->window) & SDL_WINDOW_INPUT_FOCUS) != 0;

    auto window = std::unique_ptr<Window>(new Window(std::move(impl)));
    log.info("RENDER: ", window->impl_->driver, " window ", window->width(), "x", window->height(), ", ",
             reinterpret_cast<const char*>(glGetString(GL_RENDERER)), ", OpenGL ",
             reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return window;
}

void Window::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        impl_->events.dispatch(e);
        if (e.type == SDL_QUIT) {
            impl_->quit = true;
        } else if (e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(impl_->window)) {
            const bool gained = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            const bool lost = e.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
            // The listener hears changes only, not repeats. The field is updated before the call,
            // so a listener that asks `hasFocus` gets the new state.
            if ((gained || lost) && impl_->focused != gained) {
                impl_->focused = gained;
                if (impl_->focusListener) impl_->focusListener(gained);
            }
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) impl_->quit = true;
        }
    }
}

void Window::swap() {
    SDL_GL_SwapWindow(impl_->window);
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

float Window::pixelsPerPoint() const {
    int points = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &points, &h);
    // A window 1280 points wide with 2560 drawable pixels gives 2.0. A width of zero points gives
    // 1.0 instead of a division by zero.
    return points > 0 ? static_cast<float>(width()) / static_cast<float>(points) : 1.0f;
}

bool Window::fullscreen() const {
    return impl_->fullscreen;
}

void Window::setFullscreen(bool fullscreen) {
    // The flag changes only when SDL accepts the switch, so `fullscreen` keeps telling the last
    // mode that took effect.
    if (SDL_SetWindowFullscreen(impl_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        impl_->fullscreen = fullscreen;
}

void Window::setVsync(bool on) {
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}
bool Window::hasFocus() const {
    return impl_->focused;
}
bool Window::quitRequested() const {
    return impl_->quit;
}
bool Window::offscreen() const {
    return impl_->offscreen;
}
std::string_view Window::videoDriver() const {
    return impl_->driver;
}
SdlEventHub& Window::events() {
    return impl_->events;
}
void Window::setFocusListener(std::function<void(bool)> listener) {
    impl_->focusListener = std::move(listener);
}

}  // namespace pavouk
