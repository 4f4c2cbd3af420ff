#pragma once
// Tilts the player's camera up and down with the vertical look input, within fixed limits, and takes
// the recoil kicks of hits and shots. The pitch is accumulated in `rotationY` and clamped before it
// is shown, so a kick never shows beyond the limits.
//
// The pointer is held (locked) while the game runs and let go while it stands (pause, level end), so
// that a desktop player can reach the panels' buttons with the mouse.

#include "core/world.h"
#include "messages.h"

namespace pavouk {

class camerarotate : public Component {
public:
    static constexpr std::string_view kTypeName = "camerarotate";
    static void describe(TypeBuilder<camerarotate>& t) {
        t.field("normalSens", &camerarotate::normalSens)
            .field("aimSens", &camerarotate::aimSens)
            .field("sensitivityY", &camerarotate::sensitivityY)
            .field("smooth", &camerarotate::smooth)
            .field("speed", &camerarotate::speed)
            .field("minimumY", &camerarotate::minimumY)
            .field("maximumY", &camerarotate::maximumY)
            .field("rotationY", &camerarotate::rotationY)
            .operation(msg::dorecoil, &camerarotate::dorecoil);
    }

    /// Pitch sensitivity when not aiming.
    float normalSens = 6;
    /// Pitch sensitivity while the button "Aim" is held.
    float aimSens = 2;
    /// Sensitivity of the current frame.
    float sensitivityY = 6;
    /// Constant factors of the pitch step.
    float smooth = 0.5f;
    float speed = 1;
    /// Lowest and highest pitch, degrees.
    float minimumY = -70;
    float maximumY = 70;
    /// Accumulated pitch, degrees, positive looking up.
    float rotationY = 0;

    /// Pitch step: adds "Mouse Y" × sensitivity × smooth × frame time × speed, clamps, and writes the
    /// camera's local rotation (−pitch, its yaw, 0).
    void update() override;
    /// Raises the pitch by frame time × `recoil` × 20 degrees (clamped at the next pitch step).
    void dorecoil(float recoil);
};

}  // namespace pavouk
