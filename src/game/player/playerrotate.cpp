/*
 * Turns the body each frame by the horizontal look input, more slowly while aiming.
 */
#include "player/playerrotate.h"

#include "input/input_service.h"

namespace pavouk {

void playerrotate::update() {
    const InputService* input = world().service<InputService>();
    const bool aiming = input && input->getButton("Aim");
    const float look = input ? input->getAxis("Mouse X") : 0.0f;
    sensitivityX = aiming ? aimSens : normalSens;
    // An input of 10 at sensitivity 6, smooth 0.5, speed 1 and a 0.02 s frame turns 0.6 degrees.
    rotationX = look * sensitivityX * smooth * (world().time().deltaTime * speed);
    const float yaw = transform().localEulerAngles().y;
    transform().setLocalEulerAngles({0, yaw + rotationX, 0});
}

}  // namespace pavouk
