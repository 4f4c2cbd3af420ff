#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (through libepoxy). Without a display
// server it opens on SDL's offscreen driver, which still gives Mesa a real GL context.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pavouk {

class Log;
class SdlEventHub;

/// How the window opens.
struct WindowOptions {
    std::string title = "Pavouk";
    int width = 1280;  ///< windowed size in screen points
    int height = 720;
    bool fullscreen = false;  ///< desktop-sized fullscreen
    bool vsync = true;
};

/// Whether a display server is reachable (DISPLAY or WAYLAND_DISPLAY set, and SDL not told to
/// draw offscreen): only then can a message box or a visible window appear.
[[nodiscard]] bool hasWindowSystem();

class Window {
public:
    /// Opens the window and its GL context. Without a display server (and no SDL_VIDEODRIVER of
    /// its own) it selects the offscreen driver. On failure returns null and says why in `error`.
    static std::unique_ptr<Window> open(const WindowOptions& options, Log& log, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Polls every pending SDL event once: listeners first, then focus, size and quit are noted.
    void pumpEvents();
    /// Shows the back buffer.
    void swap();

    /// Size of the drawable surface in pixels.
    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    /// Drawable pixels per window point (above 1 on high-density displays); SDL's mouse and
    /// window events are in points.
    [[nodiscard]] float pixelsPerPoint() const;
    [[nodiscard]] bool fullscreen() const;
    void setFullscreen(bool fullscreen);
    void setVsync(bool on);
    [[nodiscard]] bool hasFocus() const;
    /// The user asked to close the window (or the process got SIGINT/SIGTERM through SDL).
    [[nodiscard]] bool quitRequested() const;
    /// Running on the offscreen driver: nothing is shown, and focus never arrives.
    [[nodiscard]] bool offscreen() const;
    /// The driver SDL chose ("x11", "wayland", "offscreen", ...).
    [[nodiscard]] std::string_view videoDriver() const;

    /// Listeners of every SDL event (input, app).
    [[nodiscard]] SdlEventHub& events();
    /// Called with false when the window loses keyboard focus and true when it gets it back.
    void setFocusListener(std::function<void(bool focused)> listener);

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace pavouk
