#pragma once
// Look sensitivity, for touch and for pointer and stick alike. The touch pad's axes carry their own
// sensitivity in the touch controls; the pointer and stick sources of the look axes are scaled from
// the input table's defaults, so that a sensitivity of kFirstRunSensitivity (60) leaves them as
// tuned and 30 halves them.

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

/// Applies `sensitivity` to one look direction; services the world lacks are skipped.
void applyLookSensitivity(World& world, const LookAxis& axis, float sensitivity);

}  // namespace pavouk
