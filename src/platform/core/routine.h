#pragma once
// Routines: C++20 coroutines that wait in game seconds, real seconds, one frame, on a condition or
// on another routine. Written as member functions of a component:
//     Routine Loading::run() { co_await wait(3); ... }
// and started with startRoutine(run()). They stand still while the time scale is 0.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace pavouk {

using RoutineId = std::uint64_t;

/// Waits this many seconds of game time.
struct WaitSeconds {
    float seconds;
};
/// Waits this many seconds of unscaled (real) time.
struct WaitRealSeconds {
    float seconds;
};
/// Waits until the next frame's routine phase.
struct WaitFrame {};
/// Waits until the condition holds, checked once per frame.
struct WaitUntil {
    std::function<bool()> condition;
};

[[nodiscard]] inline WaitSeconds wait(float seconds) {
    return {seconds};
}
[[nodiscard]] inline WaitRealSeconds waitReal(float seconds) {
    return {seconds};
}
[[nodiscard]] inline WaitFrame nextFrame() {
    return {};
}
[[nodiscard]] inline WaitUntil until(std::function<bool()> condition) {
    return {std::move(condition)};
}

/// The coroutine type of a routine. Owns its frame until handed to startRoutine().
class Routine {
public:
    enum class WaitKind { None, GameTime, RealTime, Frame, Condition, Child };

    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        float waitSeconds = 0;
        std::function<bool()> condition;
        std::coroutine_handle<promise_type> child;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitSeconds w) { return set(WaitKind::GameTime, w.seconds); }
        std::suspend_always await_transform(WaitRealSeconds w) { return set(WaitKind::RealTime, w.seconds); }
        std::suspend_always await_transform(WaitFrame) { return set(WaitKind::Frame, 0); }
        std::suspend_always await_transform(WaitUntil w) {
            condition = std::move(w.condition);
            return set(WaitKind::Condition, 0);
        }
        /// Runs another routine to its end before going on.
        std::suspend_always await_transform(Routine&& r) {
            child = r.release();
            return set(WaitKind::Child, 0);
        }

    private:
        std::suspend_always set(WaitKind kind, float seconds) {
            waitKind = kind;
            waitSeconds = seconds;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    /// Gives up ownership of the coroutine frame.
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

}  // namespace pavouk
