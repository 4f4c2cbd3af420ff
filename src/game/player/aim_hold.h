#pragma once
// Aiming by holding a button: while the input button "Aim" is held (the right mouse button, a
// gamepad's left shoulder or trigger, the on-screen aim button) the held weapon aims, and it stops
// when the button is let go. The weapons themselves only know a toggle (aim1); this keeps the held
// weapon's toggle in step with the button, so a switch or a climb in the middle never leaves a
// weapon aiming on its own. Sits on the player object next to the weapon selector.

#include "core/world.h"

namespace pavouk {

class AimHold : public Component {
public:
    static constexpr std::string_view kTypeName = "AimHold";
    static void describe(TypeBuilder<AimHold>&) {}

    /// Brings the held weapon's aim in line with the button.
    void update() override;
};

}  // namespace pavouk
