#pragma once
// The input service: reads every input source at the start of a frame and answers, for the rest of
// the frame, what the named axes and buttons, the keys, the pointer and the touches are doing.
//
//   auto& input = *world.service<InputService>();
//   float h = input.getAxisRaw("Horizontal");
//   if (input.getButton("Aim")) ...;  if (input.getKeyDown("f")) ...;
//
// Named axes and buttons come from the bindings table (bindings.h), from scripts (virtual axes and
// buttons) and from the on-screen touch controls, which feed their axes and buttons into this service
// each frame after it has read the devices (feedTouchAxis / feedTouchButton). Edges ("down this
// frame") compare this frame with the last, whichever order the feeds arrive in.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/math.h"
#include "core/name.h"
#include "core/service.h"
#include "input/bindings.h"
#include "input/input_source.h"

namespace pavouk {

class Log;

/// The kind of device the player used last; the touch controls show themselves for Touch.
enum class InputDevice { None, KeyboardMouse, Touch, Gamepad };

/// Where a touch is in its life.
enum class TouchPhase { Began, Moved, Stationary, Ended };

/// One finger on the screen, in screen pixels (y down).
struct Touch {
    int id = 0;
    Vec2 position{0, 0};
    Vec2 startPosition{0, 0};
    Vec2 delta{0, 0};  ///< movement this frame
    TouchPhase phase = TouchPhase::Began;
    bool began = true;  ///< touched down this frame (also when it ended in the same frame)
};

class InputService : public Service {
public:
    explicit InputService(Log& log, InputBindings bindings = InputBindings::defaults());
    ~InputService() override;

    // ---- sources and bindings ----
    /// Adds a source, read every frame in the order added. The service owns it.
    InputSource& addSource(std::unique_ptr<InputSource> source);
    /// The table in use; changes apply from the next query.
    [[nodiscard]] InputBindings& bindings() { return bindings_; }
    [[nodiscard]] const InputBindings& bindings() const { return bindings_; }
    /// Loads the stored table from `file` (see loadBindings) and remembers the file for saveBindings().
    void useBindingsFile(const std::filesystem::path& file);
    /// Writes the table to the file given to useBindingsFile(); false (logged) when none was given or
    /// the write failed.
    bool saveBindings();

    /// Reads the sources; the world calls it first in every frame.
    void beginFrame(World& world) override;

    // ---- recording and playback ----
    /// Sees every frame's events, in the order they are applied, with the frame's real seconds.
    using EventTap = std::function<void(std::int64_t frame, float seconds, const std::vector<InputEvent>&)>;
    void setEventTap(EventTap tap) { tap_ = std::move(tap); }
    /// Plays a recorded stream: from now on only `replay` drives the game; the other sources are still
    /// read, but only their Quit (the window being closed) is kept.
    InputSource& setReplaySource(std::unique_ptr<InputSource> replay);

    // ---- named axes and buttons ----
    /// The axis value, with the keyboard part smoothed (sensitivity / gravity of its binding). An axis
    /// without a binding reads what scripts and touch controls feed under that name; an unknown one 0.
    [[nodiscard]] float getAxis(std::string_view name) const;
    /// The axis value without smoothing: keys give -1, 0 or 1.
    [[nodiscard]] float getAxisRaw(std::string_view name) const;
    /// Held this frame.
    [[nodiscard]] bool getButton(std::string_view name) const;
    /// Went down this frame.
    [[nodiscard]] bool getButtonDown(std::string_view name) const;
    /// Went up this frame.
    [[nodiscard]] bool getButtonUp(std::string_view name) const;

    // ---- physical inputs by name (input_names.h): keys, "mouse 0", "pad a" ----
    [[nodiscard]] bool getKey(std::string_view name) const;
    [[nodiscard]] bool getKeyDown(std::string_view name) const;
    [[nodiscard]] bool getKeyUp(std::string_view name) const;
    /// Any key, mouse or pad button went down this frame.
    [[nodiscard]] bool anyKeyDown() const { return anyDown_ && !suspended_; }
    /// The keys, mouse and pad buttons (input_names.h) that went down this frame, in the order they
    /// did: what the rebinding screen listens to.
    [[nodiscard]] const std::vector<std::string>& pressedThisFrame() const { return pressed_; }
    /// The back key (Escape, or the phone's back button) went down this frame.
    [[nodiscard]] bool backPressed() const { return getKeyDown("escape"); }

    // ---- the pointer: the mouse, or the first finger while touches are in use ----
    [[nodiscard]] Vec2 pointerPosition() const;
    /// The primary pointer button (left mouse button, first finger) went down this frame.
    [[nodiscard]] bool pointerPressed() const;
    [[nodiscard]] bool pointerHeld() const;
    /// It went up this frame (a press and release in the same frame report both).
    [[nodiscard]] bool pointerReleased() const;
    /// Wheel notches turned this frame, positive away from the player.
    [[nodiscard]] float wheel() const { return suspended_ ? 0 : wheel_; }
    /// Where the mouse is, whatever the pointer is.
    [[nodiscard]] Vec2 mousePosition() const { return mousePosition_; }
    /// Mouse movement this frame in pixels.
    [[nodiscard]] Vec2 mouseDelta() const { return suspended_ ? Vec2(0, 0) : mouseDelta_; }

    // ---- touches ----
    /// The fingers on the screen this frame, in the order they touched; ended ones stay for the frame
    /// in which they ended.
    [[nodiscard]] const std::vector<Touch>& touches() const { return touches_; }
    [[nodiscard]] InputDevice lastDevice() const { return lastDevice_; }

    // ---- cursor, quit ----
    /// Locks (hides and holds) the pointer cursor, or frees it. Cheap to call every frame.
    void setCursorLocked(bool locked);
    [[nodiscard]] bool cursorLocked() const { return cursorLocked_; }
    /// A source reported that the window was closed, or a script asked the run to end.
    [[nodiscard]] bool quitRequested() const { return quit_; }

    // ---- feeds from the touch controls, rewritten every frame ----
    void feedTouchAxis(std::string_view axis, float value);
    void feedTouchButton(std::string_view button, bool held);

    /// Frames read so far.
    [[nodiscard]] std::int64_t frame() const { return frame_; }

    // ---- suspension, while something covers the game (an advert) ----
    /// While suspended the game reads no input: axes, buttons, keys, the wheel and mouse movement read
    /// neutral. The pointer (its position, "mouse 0", the fingers) stays readable, so the covering UI's
    /// own buttons still work.
    void setSuspended(bool suspended) { suspended_ = suspended; }
    [[nodiscard]] bool suspended() const { return suspended_; }

private:
    struct Digital {
        bool held = false;
        bool down = false;
        bool up = false;
    };

    void apply(const InputEvent& e);
    void noteDevice(InputDevice device) { lastDevice_ = device; }
    [[nodiscard]] const Digital* digital(std::string_view name) const;
    [[nodiscard]] float analog(std::string_view source, float deadZone, bool previous) const;
    [[nodiscard]] float axisValue(std::string_view name, bool smoothed) const;
    [[nodiscard]] bool buttonHeld(std::string_view name, bool previous) const;
    [[nodiscard]] const Touch* primaryTouch() const;
    [[nodiscard]] bool usingTouchPointer() const;
    void updateSmoothing(float dt);

    Log& log_;
    InputBindings bindings_;
    std::optional<std::filesystem::path> bindingsFile_;
    std::vector<std::unique_ptr<InputSource>> sources_;
    std::unique_ptr<InputSource> replay_;
    EventTap tap_;
    std::vector<InputEvent> events_;
    std::vector<std::string> pressed_;
    std::int64_t frame_ = 0;
    float dt_ = 0;

    std::unordered_map<std::uint32_t, Digital> digital_;  // keys, mouse and pad buttons by name id
    std::unordered_map<std::uint32_t, Digital> virtual_;  // named buttons held by scripts
    std::unordered_map<std::uint32_t, std::unordered_map<int, float>> pad_,
        padPrevious_;  // axis -> pad -> value
    std::unordered_map<std::uint32_t, float> virtualAxes_;
    std::unordered_map<std::uint32_t, float> touchAxes_;
    std::unordered_map<std::uint32_t, bool> touchButtons_, touchButtonsPrevious_;
    std::unordered_map<std::uint32_t, float> smoothed_;  // digital part of each axis, by axis name id

    Vec2 mousePosition_{0, 0};
    Vec2 mouseDelta_{0, 0};
    float wheel_ = 0;
    std::vector<Touch> touches_;
    std::optional<int> primaryTouch_;
    bool primaryEnded_ = false;
    InputDevice lastDevice_ = InputDevice::None;
    InputDevice pointerDevice_ = InputDevice::KeyboardMouse;
    bool anyDown_ = false;
    bool cursorLocked_ = false;
    bool quit_ = false;
    bool suspended_ = false;
};

}  // namespace pavouk
