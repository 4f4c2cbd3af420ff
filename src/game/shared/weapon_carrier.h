#pragma once
// The player as the weapons see it, so that the weapons need not know the player's controller: whether
// it runs (a running player neither aims nor fires, and the weapon tilts away), how it moves (the
// weapon's sway), whether it may climb (a reload takes both hands off the ladder), and whether its
// crosshair shows (a scope draws its own reticle).

#include "core/math.h"

namespace pavouk {

class WeaponCarrier {
public:
    virtual ~WeaponCarrier() = default;
    [[nodiscard]] virtual bool isRunning() const = 0;
    /// The carrier's velocity in its own axes: x right, y up, z forward.
    [[nodiscard]] virtual Vec3 localVelocity() const = 0;
    virtual void allowClimbing(bool allowed) = 0;
    virtual void showCrosshair(bool shown) = 0;
};

}  // namespace pavouk
