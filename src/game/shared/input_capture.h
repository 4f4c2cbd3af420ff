#pragma once
// A screen that takes the keys for itself while it is up (the rebinding screen listening for the next
// key): the keys pressed then are its own, not the game's, so the pause key and the back key do
// nothing else in that frame. The player and the menu ask inputCaptured() without knowing which
// screens there are.

namespace pavouk {

class World;

class InputCapture {
public:
    virtual ~InputCapture() = default;
    /// The keys pressed in this frame are this screen's.
    [[nodiscard]] virtual bool holdsInput() const = 0;
};

/// Some component of an active object is a screen holding the keys of this frame.
[[nodiscard]] bool inputCaptured(const World& world);

}  // namespace pavouk
