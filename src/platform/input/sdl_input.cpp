/*
 * Turns SDL events into the game's InputEvents. handleEvent() names and converts each event and
 * queues it in pending_; poll() later moves the whole queue to the caller, so input keeps its
 * arrival order between polls. Controllers are opened and closed from the same event stream, and
 * controllers_ pairs each open handle with its SDL instance id. The helpers that name keys and
 * buttons return "" for what the game has no name for, and handleEvent() drops those events.
 */
#include "input/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "core/log.h"

namespace pavouk {
namespace {

// Returns string literals, never null, so handleEvent() can test for an unnamed button with *name
// alone. Buttons outside this list, such as paddles or a touchpad click, end in the default case.
const char* controllerButtonName(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return "pad a";
        case SDL_CONTROLLER_BUTTON_B:
            return "pad b";
        case SDL_CONTROLLER_BUTTON_X:
            return "pad x";
        case SDL_CONTROLLER_BUTTON_Y:
            return "pad y";
        case SDL_CONTROLLER_BUTTON_BACK:
            return "pad back";
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return "pad guide";
        case SDL_CONTROLLER_BUTTON_START:
            return "pad start";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return "pad left stick";
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return "pad right stick";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return "pad left shoulder";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return "pad right shoulder";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "pad dpad up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "pad dpad down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "pad dpad left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "pad dpad right";
        default:
            return "";
    }
}

// flip is reset on entry, so the caller's old value doesn't matter. It comes back true for the two
// stick y axes, which handleEvent() then negates so that up is positive; triggers and x axes keep
// SDL's sign.
const char* controllerAxisName(int axis, bool& flip) {
    flip = false;
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return "pad leftx";
        case SDL_CONTROLLER_AXIS_LEFTY:
            flip = true;
            return "pad lefty";  // SDL's y grows downward
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return "pad rightx";
        case SDL_CONTROLLER_AXIS_RIGHTY:
            flip = true;
            return "pad righty";
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return "pad left trigger";
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return "pad right trigger";
        default:
            return "";
    }
}

// The order differs from SDL's, which numbers the middle button 2 and the right one 3: here right
// is "mouse 1" and middle is "mouse 2". Side buttons have no name and are dropped by the caller.
const char* mouseButtonName(int button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return "mouse 0";
        case SDL_BUTTON_RIGHT:
            return "mouse 1";
        case SDL_BUTTON_MIDDLE:
            return "mouse 2";
        default:
            return "";
    }
}

/// A finger's position in window pixels (SDL reports 0..1 of the touch device).
Vec2 fingerPosition(const SDL_TouchFingerEvent& f) {
    // Both sizes stay 0 when the event's window id matches no window, which leads to the fallback
    // below.
    int w = 0, h = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(f.windowID)) SDL_GetWindowSize(window, &w, &h);
    // Without a usable size every touch would collapse onto the origin, so an assumed 1280x720
    // keeps fingers apart.
    if (w <= 0 || h <= 0) {
        w = 1280;
        h = 720;
    }
    // In a 1280x720 window, a finger at (0.5, 0.25) becomes (640, 180).
    return {f.x * static_cast<float>(w), f.y * static_cast<float>(h)};
}

// Sets just the kind and the name; the other fields keep InputEvent's defaults until the caller
// fills in those its kind needs.
InputEvent event(InputEventKind kind, std::string name = {}) {
    InputEvent e;
    e.kind = kind;
    e.name = std::move(name);
    return e;
}

}  // namespace

// Works from the keycode, not the scancode, so a name follows the user's keyboard layout rather
// than the key's physical place. Letters, digits and function keys are looked up by offset, the
// rest by the switch.
const char* sdlKeyName(int keycode) {
    // These tables are static because the function hands out c_str() pointers into them, which
    // must stay valid after it returns.
    static const std::string letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                          "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
    static const std::string digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const std::string functions[] = {"f1", "f2", "f3", "f4",  "f5",  "f6",
                                            "f7", "f8", "f9", "f10", "f11", "f12"};
    // SDL gives letters and digits their ASCII codes, so each range has no gaps: SDLK_d is SDLK_a
    // + 3 and picks letters[3]. Keypad digits have codes of their own and get no name here.
    if (keycode >= SDLK_a && keycode <= SDLK_z) return letters[keycode - SDLK_a].c_str();
    if (keycode >= SDLK_0 && keycode <= SDLK_9) return digits[keycode - SDLK_0].c_str();
    // F1 to F12 are consecutive keycodes too, so F10 gives offset 9 and "f10". F13 and above lie
    // outside this range and fall through to "".
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return functions[keycode - SDLK_F1].c_str();
    switch (keycode) {
        case SDLK_SPACE:
            return "space";
        // Both Enter keys share one name, so bindings can't tell them apart.
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "return";
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return "escape";  // the phone's back button is our back key
        case SDLK_BACKSPACE:
            return "backspace";
        case SDLK_TAB:
            return "tab";
        case SDLK_LEFT:
            return "left";
        case SDLK_RIGHT:
            return "right";
        case SDLK_UP:
            return "up";
        case SDLK_DOWN:
            return "down";
        case SDLK_LSHIFT:
            return "left shift";
        case SDLK_RSHIFT:
            return "right shift";
        case SDLK_LCTRL:
            return "left ctrl";
        case SDLK_RCTRL:
            return "right ctrl";
        case SDLK_LALT:
            return "left alt";
        case SDLK_RALT:
            return "right alt";
        case SDLK_INSERT:
            return "insert";
        case SDLK_DELETE:
            return "delete";
        case SDLK_HOME:
            return "home";
        case SDLK_END:
            return "end";
        case SDLK_PAGEUP:
            return "page up";
        case SDLK_PAGEDOWN:
            return "page down";
        case SDLK_MINUS:
            return "minus";
        case SDLK_EQUALS:
            return "equals";
        case SDLK_COMMA:
            return "comma";
        case SDLK_PERIOD:
            return "period";
        case SDLK_SLASH:
            return "slash";
        case SDLK_SEMICOLON:
            return "semicolon";
        case SDLK_QUOTE:
            return "quote";
        case SDLK_LEFTBRACKET:
            return "left bracket";
        case SDLK_RIGHTBRACKET:
            return "right bracket";
        case SDLK_BACKSLASH:
            return "backslash";
        case SDLK_BACKQUOTE:
            return "backquote";
        case SDLK_CAPSLOCK:
            return "caps lock";
        case SDLK_MENU:
        case SDLK_APPLICATION:
            return "menu";
        default:
            return "";
    }
}

// Keeps a reference to the log, which must therefore outlive this object. A failed start leaves
// controllersReady_ false, which makes openController() a no-op and tells the destructor that
// there is nothing to shut down.
SdlInput::SdlInput(Log& log) : log_(log) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        controllersReady_ = true;
    else
        log_.warning("INPUT: game controllers are unavailable (", SDL_GetError(),
                     "); keyboard, mouse and touch work");
}

SdlInput::~SdlInput() {
    // Handles are closed before the subsystem they belong to is shut down.
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
    // SDL counts the starts of a subsystem, so the quit has to match a successful init; an extra
    // one could end a start made elsewhere in the program.
    if (controllersReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// deviceIndex is a position in SDL's current device list and can shift as pads come and go. The
// pad is therefore stored under its instance id, which stays the same while it is connected and is
// what later axis and removal events carry.
void SdlInput::openController(int deviceIndex) {
    // Joysticks for which SDL has no controller mapping are skipped here without a log line.
    if (!controllersReady_ || !SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        log_.warning("INPUT: cannot open game controller ", deviceIndex, " (", SDL_GetError(), ")");
        return;
    }
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // SDL counts the opens of a controller, so the close below gives back just the extra one and
    // the handle already in controllers_ stays usable.
    if (std::any_of(controllers_.begin(), controllers_.end(), [&](const auto& p) { return p.first == id; })) {
        SDL_GameControllerClose(c);  // already open: SDL reports attached pads again at start-up
        return;
    }
    controllers_.emplace_back(id, c);
    // SDL may return null for the name, hence the "unnamed" fallback.
    const char* name = SDL_GameControllerName(c);
    log_.info("INPUT: game controller connected: ", name ? name : "unnamed");
}

// Takes the instance id, not a device index. Besides releasing the handle, it queues one event per
// axis under that id, which reach the game at the next poll().
void SdlInput::closeController(int instanceId) {
    auto it = std::find_if(controllers_.begin(), controllers_.end(),
                           [&](const auto& p) { return p.first == instanceId; });
    // A pad that was never opened, or failed to open, has no entry; it produces no axis events
    // either.
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
    // Centre its axes so a stick held at unplugging does not stay pushed.
    for (const char* axis :
         {"pad leftx", "pad lefty", "pad rightx", "pad righty", "pad left trigger", "pad right trigger"}) {
        // The event's value is left at its default, which stands for the centred position.
        InputEvent e = event(InputEventKind::PadAxis, axis);
        e.id = instanceId;
        pending_.push_back(std::move(e));
    }
}

// Every case returns by itself. An event adds zero, one or two entries to pending_, except for the
// removal of an open controller, which adds one per axis.
void SdlInput::handleEvent(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // While a key is held SDL sends further key-down events marked as repeats; dropping
            // them leaves one Press per physical press.
            if (ev.key.repeat) return;
            const char* name = sdlKeyName(ev.key.keysym.sym);
            if (!*name) return;
            pending_.push_back(
                event(ev.type == SDL_KEYDOWN ? InputEventKind::Press : InputEventKind::Release, name));
            return;
        }
        case SDL_MOUSEMOTION: {
            if (ev.motion.which == SDL_TOUCH_MOUSEID)
                return;  // SDL's copy of a finger: the touch events tell it
            InputEvent e = event(InputEventKind::PointerMove);
            e.position = {static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)};
            // The relative motion is taken from SDL rather than computed from positions, so it
            // goes on working in relative mouse mode, where the cursor itself is held.
            e.delta = {static_cast<float>(ev.motion.xrel), static_cast<float>(ev.motion.yrel)};
            pending_.push_back(std::move(e));
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID) return;
            const char* name = mouseButtonName(ev.button.button);
            if (!*name) return;
            // The position goes out first as a move of its own, because the Press or Release that
            // follows carries no position. A reader that handles events in order then knows where
            // the click happened.
            InputEvent move = event(InputEventKind::PointerMove);
            move.position = {static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)};
            pending_.push_back(std::move(move));
            pending_.push_back(event(
                ev.type == SDL_MOUSEBUTTONDOWN ? InputEventKind::Press : InputEventKind::Release, name));
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (ev.wheel.which == SDL_TOUCH_MOUSEID) return;
            InputEvent e = event(InputEventKind::Wheel);
            // With natural scrolling SDL marks the direction as flipped and reports the opposite
            // sign. Undoing that gives both settings the same meaning: y = -1 with the flipped
            // mark becomes 1.
            e.value = static_cast<float>(ev.wheel.y) *
                      (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
            pending_.push_back(std::move(e));
            return;
        }
        // The same field means two things: for an added device `which` is a device index, for a
        // removed one it is the instance id. That is why the two methods take different arguments.
        case SDL_CONTROLLERDEVICEADDED:
            openController(ev.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            closeController(ev.cdevice.which);
            return;
        case SDL_CONTROLLERAXISMOTION: {
            bool flip = false;
            const char* name = controllerAxisName(ev.caxis.axis, flip);
            if (!*name) return;
            InputEvent e = event(InputEventKind::PadAxis, name);
            // The raw range is uneven, -32768 to 32767, so full negative deflection divides to
            // just below -1 and needs the clamp. A stick pushed fully up on a y axis reads -32768,
            // clamps to -1 and is flipped to 1.
            e.value = std::clamp(static_cast<float>(ev.caxis.value) / 32767.0f, -1.0f, 1.0f) *
                      (flip ? -1.0f : 1.0f);
            e.id = ev.caxis.which;
            pending_.push_back(std::move(e));
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name = controllerButtonName(ev.cbutton.button);
            if (!*name) return;
            pending_.push_back(event(
                ev.type == SDL_CONTROLLERBUTTONDOWN ? InputEventKind::Press : InputEventKind::Release, name));
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The id set below keeps the low 16 bits of the finger and puts 15 bits of the device
            // above them, which leaves the sign bit clear. Finger 2 on device 5 gives 5 * 65536 +
            // 2 = 327682.
            InputEvent e = event(ev.type == SDL_FINGERDOWN ? InputEventKind::TouchDown
                                 : ev.type == SDL_FINGERUP ? InputEventKind::TouchUp
                                                           : InputEventKind::TouchMove);
            e.position = fingerPosition(ev.tfinger);
            // Finger ids are unique per touch device only; fold the device in.
            e.id = static_cast<int>((ev.tfinger.fingerId & 0xffff) | ((ev.tfinger.touchId & 0x7fff) << 16));
            pending_.push_back(std::move(e));
            return;
        }
        case SDL_QUIT:
            pending_.push_back(event(InputEventKind::Quit));
            return;
        default:
            return;
    }
}

// The frame number is not used. Events are appended after whatever `out` already holds, and the
// clear is still needed after the move, since moved-from elements remain in pending_ and would be
// delivered again.
void SdlInput::poll(std::int64_t, std::vector<InputEvent>& out) {
    out.insert(out.end(), std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
    pending_.clear();
}

// A failure is logged and nothing else changes; the caller isn't told, since the method returns
// nothing.
void SdlInput::applyCursorLock(bool locked) {
    if (SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE) != 0)
        log_.warning("INPUT: cannot ", locked ? "lock" : "free", " the mouse cursor (", SDL_GetError(), ")");
}

}  // namespace pavouk
