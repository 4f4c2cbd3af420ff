#include "player/camerarotate.h"

#include <algorithm>

#include "input/input_service.h"

namespace pavouk {

void camerarotate::update() {
    InputService* input = world().service<InputService>();
    if (input) input->setCursorLocked(world().time().timeScale > 0);
    const bool aiming = input && input->getButton("Aim");
    const float look = input ? input->getAxis("Mouse Y") : 0.0f;
    sensitivityY = aiming ? aimSens : normalSens;
    rotationY += look * sensitivityY * smooth * (world().time().deltaTime * speed);
    // Not std::clamp: limits set the wrong way round in a scene must not be undefined behaviour.
    rotationY = std::max(minimumY, std::min(rotationY, maximumY));
    const float yaw = transform().localEulerAngles().y;
    transform().setLocalEulerAngles({-rotationY, yaw, 0});
}

void camerarotate::dorecoil(float recoil) {
    rotationY += world().time().deltaTime * recoil * 20;
}

}  // namespace pavouk
