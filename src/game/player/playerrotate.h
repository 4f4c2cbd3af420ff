#pragma once
// Turns the player's body about the vertical axis with the horizontal look input. The camera below
// it tilts separately (camerarotate), so the body never pitches or rolls.

#include "core/world.h"

namespace pavouk {

class playerrotate : public Component {
public:
    static constexpr std::string_view kTypeName = "playerrotate";
    static void describe(TypeBuilder<playerrotate>& t) {
        t.field("normalSens", &playerrotate::normalSens)
            .field("aimSens", &playerrotate::aimSens)
            .field("sensitivityX", &playerrotate::sensitivityX)
            .field("smooth", &playerrotate::smooth)
            .field("speed", &playerrotate::speed)
            .field("rotationX", &playerrotate::rotationX);
    }

    /// Yaw sensitivity when not aiming.
    float normalSens = 6;
    /// Yaw sensitivity while the button "Aim" is held.
    float aimSens = 2;
    /// Sensitivity of the current frame (one of the two above).
    float sensitivityX = 6;
    /// Constant factors of the yaw step.
    float smooth = 0.5f;
    float speed = 1;
    /// Yaw step of the current frame, degrees.
    float rotationX = 0;

    /// Yaw step: "Mouse X" × sensitivity × smooth × frame time × speed, added to the local yaw.
    void update() override;
};

}  // namespace pavouk
