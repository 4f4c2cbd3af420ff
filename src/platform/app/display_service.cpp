/*
 * Applies the player's display choices to the window and measures the frame rate. The setters
 * store a choice before looking for a window, so the getters answer the same without one. Each
 * frame, beginFrame() handles the full screen keys, adds to the frame sums and then draws the
 * counter.
 */
#include "app/display_service.h"

#include <cmath>

#include "core/world.h"
#include "input/input_service.h"
#include "render/render_service.h"
#include "render/window.h"
#include "ui/ui_service.h"

namespace pavouk {

namespace {
/// Seconds over which the counter averages.
constexpr float kFpsWindow = 0.5f;
}  // namespace

DisplayService::DisplayService(RenderService* render, InputService* input, UiService* ui)
    : render_(render), input_(input), ui_(ui) {
    if (Window* window = render_ ? render_->window() : nullptr) fullscreen_ = window->fullscreen();
}

void DisplayService::setFullscreen(bool on) {
    fullscreen_ = on;
    if (Window* window = render_ ? render_->window() : nullptr) window->setFullscreen(on);
}

void DisplayService::setVsync(bool on) {
    vsync_ = on;
    if (Window* window = render_ ? render_->window() : nullptr) window->setVsync(on);
}

void DisplayService::beginFrame(World& world) {
    if (input_) {
        const bool alt = input_->getKey("left alt") || input_->getKey("right alt");
        if (input_->getKeyDown("f11") || (alt && input_->getKeyDown("return"))) {
            setFullscreen(!fullscreen_);
            // Only the key path reports back; a direct setFullscreen() call does not trigger this
            // callback.
            if (onFullscreenKey) onFullscreenKey(fullscreen_);
        }
    }

    // Real frames, whatever the game's time scale: a paused game still draws.
    fpsSeconds_ += world.time().unscaledDeltaTime;
    ++fpsFrames_;
    if (fpsSeconds_ >= kFpsWindow) {
        // 30 frames in 0.5 s give 30 / 0.5 = "60 FPS"; both sums then restart together.
        fpsText_ = std::to_string(static_cast<int>(std::lround(fpsFrames_ / fpsSeconds_))) + " FPS";
        fpsSeconds_ = 0;
        fpsFrames_ = 0;
    }
    // The sums run even with the counter off, so switching it on shows a recent value.
    if (fpsCounter_ && ui_ && !fpsText_.empty())
        ui_->drawScreenText({52, 18}, fpsText_, {1, 1, 0.6f, 0.9f}, 18);
}

}  // namespace pavouk
