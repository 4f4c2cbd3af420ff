#pragma once
// How the aim button aims the held weapon. The weapons themselves only know a toggle (aim1), which
// suits the on-screen AIM button: each tap aims or stops aiming. With a mouse, holding the right
// button is what players expect: the weapon aims while "Aim" is held and stops when it is let go.
// The option "Hold to aim" (stored "holdtoaim": 1 hold, 2 toggle) chooses; without a stored choice a
// touch screen toggles and everything else holds. Sits on the player object next to the selector.
//
// Holding keeps the held weapon's toggle in step with the button, so a switch or a climb in the
// middle never leaves a weapon aiming on its own. Toggling flips the held weapon's toggle on each
// press of "Aim", from any device.

#include "core/world.h"

namespace pavouk {

class AimHold : public Component {
public:
    static constexpr std::string_view kTypeName = "AimHold";
    static void describe(TypeBuilder<AimHold>& t) { t.operation("HoldToAim", &AimHold::HoldToAim); }

    /// Brings the held weapon's aim in line with the button, or flips it on a press.
    void update() override;
    /// The options' "Hold to aim" buttons: stores the choice (true: hold, false: toggle).
    void HoldToAim(bool value);
    /// Whether the aim button is held to aim now (the stored choice, else by the device in use).
    [[nodiscard]] bool holding() const;
};

}  // namespace pavouk
