#pragma once
// The player's devices through SDL: keyboard, mouse, game controllers and touch screens.
// The window and its event pump belong to the renderer; it hands every SDL event to handleEvent()
// (subscribe it to the renderer's event hub). Controllers are opened as they are plugged in.

#include <memory>
#include <vector>

#include "input/input_source.h"

union SDL_Event;
struct _SDL_GameController;

namespace pavouk {

class Log;

class SdlInput : public InputSource {
public:
    /// Starts SDL's game-controller subsystem (a failure is logged; keyboard, mouse and touch still work).
    explicit SdlInput(Log& log);
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// Translates one SDL event; events that are not input are ignored.
    void handleEvent(const SDL_Event& event);

    void poll(std::int64_t frame, std::vector<InputEvent>& out) override;
    /// Relative mouse mode: hidden cursor, motion still reported.
    void applyCursorLock(bool locked) override;

private:
    void openController(int deviceIndex);
    void closeController(int instanceId);

    Log& log_;
    bool controllersReady_ = false;
    std::vector<InputEvent> pending_;
    std::vector<std::pair<int, _SDL_GameController*>> controllers_;
};

/// Our name of an SDL key (SDL_Keycode), or "" for keys the game has no name for. Exposed for tests.
const char* sdlKeyName(int keycode);

}  // namespace pavouk
