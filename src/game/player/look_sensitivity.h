#pragma once
// Look sensitivity and the look options. The touch pad's axes carry their own sensitivity in the touch
// controls ("Xosa" / "Yosa", the option sliders of the pause page). The mouse and the gamepad have
// sensitivities of their own (the options panels), which scale the pointer and stick sources of the
// look axes from the input table's defaults, so that kFirstRunSensitivity (60) leaves them as tuned
// and 30 halves them; each may be inverted vertically, and the sticks' dead zone is the player's.

#include <string_view>

namespace pavouk {

class World;

/// One look direction: the touch pad's axis and the input axis that the look code reads.
struct LookAxis {
    std::string_view touchAxis;  ///< "HorizontalFreeLook" or "VerticalFreeLook"
    std::string_view inputAxis;  ///< "Mouse X" or "Mouse Y"
};

inline constexpr LookAxis kHorizontalLook{"HorizontalFreeLook", "Mouse X"};
inline constexpr LookAxis kVerticalLook{"VerticalFreeLook", "Mouse Y"};

/// Applies the touch pad's `sensitivity` to one look direction; a world without a UI is skipped.
void applyLookSensitivity(World& world, const LookAxis& axis, float sensitivity);

/// How the mouse and the gamepad look.
struct LookOptions {
    float mouseSensitivity = 60;
    float padSensitivity = 60;
    bool invertMouse = false;
    bool invertPad = false;
    /// Share of a stick's travel that reads as centred, for every axis a stick feeds.
    float padDeadZone = 0.19f;
};

/// Rewrites the pointer and stick factors of "Mouse X" and "Mouse Y" and the dead zone of the axes the
/// sticks feed, in the input service's table. Sources the player added keep their factors.
void applyLookOptions(World& world, const LookOptions& options);

}  // namespace pavouk
