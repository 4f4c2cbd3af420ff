#pragma once
// The display as the player sets it while the game runs: full screen or windowed (also F11 and
// Alt+Enter, from any scene), waiting for the display's refresh, and a frames-per-second counter in
// the top left corner. Headless runs keep the choices without a window to apply them to.

#include <functional>
#include <string>

#include "core/service.h"

namespace pavouk {

class InputService;
class RenderService;
class UiService;

class DisplayService : public Service {
public:
    /// Any of the services may be missing (tests); what needs them then does nothing.
    DisplayService(RenderService* render, InputService* input, UiService* ui);

    void setFullscreen(bool on);
    [[nodiscard]] bool fullscreen() const { return fullscreen_; }
    void setVsync(bool on);
    [[nodiscard]] bool vsync() const { return vsync_; }
    void setFpsCounter(bool on) { fpsCounter_ = on; }
    [[nodiscard]] bool fpsCounter() const { return fpsCounter_; }
    /// What the counter shows now ("60 FPS"), refreshed twice a second.
    [[nodiscard]] const std::string& fpsText() const { return fpsText_; }

    /// Called when the player switches full screen with the keys (the options store it).
    std::function<void(bool fullscreen)> onFullscreenKey;

    /// The keys, the counter's sums and its text for this frame.
    void beginFrame(World& world) override;

private:
    RenderService* render_;
    InputService* input_;
    UiService* ui_;
    bool fullscreen_ = false;
    bool vsync_ = true;
    bool fpsCounter_ = false;
    float fpsSeconds_ = 0;
    int fpsFrames_ = 0;
    std::string fpsText_;
};

}  // namespace pavouk
