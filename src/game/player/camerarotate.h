#pragma once
// Tilts the player's camera up and down with the vertical look input, within fixed limits, and takes
// the recoil kicks of hits and shots. The pitch is accumulated in `rotationY` and clamped before it
// is shown, so a kick never shows beyond the limits.
//
// A kick raises the view by `recoil` / 3 degrees, whatever the frame rate (a recoil of 10 is the
// 3.33° it always was at 60 frames a second). The part of the pitch that kicks put there is kept
// apart (`recoilOffset`): from `recoveryDelay` seconds after the last kick it settles back toward the
// pitch the player aimed at, so a burst at a target comes back onto it. The delay is shorter than the
// fastest weapon's shot interval, which lets a held trigger climb a little and settle between shots
// instead of walking off into the sky. Looking down against a kick pays the offset off first: the
// recovery never pulls the view below where the player pulled it.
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
            .field("recoilOffset", &camerarotate::recoilOffset)
            .field("recoveryDelay", &camerarotate::recoveryDelay)
            .field("recoveryRate", &camerarotate::recoveryRate)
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
    /// Degrees of `rotationY` that kicks put there and the recovery has not yet taken back.
    float recoilOffset = 0;
    /// Seconds after a kick before the view starts settling back.
    float recoveryDelay = 0.04f;
    /// Share of `recoilOffset` taken back per second, as an exponential rate (10: 63 % in 0.1 s).
    float recoveryRate = 10;

    /// Degrees of pitch one unit of recoil raises the view by.
    static constexpr float kKickDegreesPerRecoil = 1.0f / 3.0f;

    /// Pitch step: adds "Mouse Y" × sensitivity × smooth × frame time × speed, lets the recoil settle,
    /// clamps, and writes the camera's local rotation (−pitch, its yaw, 0).
    void update() override;
    /// Raises the pitch by `recoil` / 3 degrees (clamped at the next pitch step).
    void dorecoil(float recoil);

private:
    /// Game time of the last kick.
    float lastKick_ = -1e9f;
};

}  // namespace pavouk
