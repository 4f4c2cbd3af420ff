#include "player/camerarotate.h"

#include <algorithm>
#include <cmath>

#include "input/input_service.h"

namespace pavouk {

void camerarotate::update() {
    InputService* input = world().service<InputService>();
    if (input) input->setCursorLocked(world().time().timeScale > 0);
    const bool aiming = input && input->getButton("Aim");
    const float look = input ? input->getAxis("Mouse Y") : 0.0f;
    const float dt = world().time().deltaTime;
    sensitivityY = aiming ? aimSens : normalSens;
    const float turn = look * sensitivityY * smooth * (dt * speed);
    rotationY += turn;
    // Pulling down against a kick is the player's own recovery: it pays the offset off first.
    if (turn < 0) recoilOffset = std::max(0.0f, recoilOffset + turn);

    if (recoilOffset > 0 && world().time().time - lastKick_ >= recoveryDelay) {
        const float back = recoilOffset * (1 - std::exp(-recoveryRate * dt));
        recoilOffset -= back;
        rotationY -= back;
    }

    // Not std::clamp: limits set the wrong way round in a scene must not be undefined behaviour.
    const float unclamped = rotationY;
    rotationY = std::max(minimumY, std::min(rotationY, maximumY));
    // A kick cut off at the upper limit never showed, so there is nothing of it to take back.
    if (rotationY < unclamped) recoilOffset = std::max(0.0f, recoilOffset - (unclamped - rotationY));
    const float yaw = transform().localEulerAngles().y;
    transform().setLocalEulerAngles({-rotationY, yaw, 0});
}

void camerarotate::dorecoil(float recoil) {
    const float kick = recoil * kKickDegreesPerRecoil;
    rotationY += kick;
    recoilOffset += kick;
    lastKick_ = world().time().time;
}

}  // namespace pavouk
