// The movement half of playercontroller: the movement frame, climbing, ground movement and the
// camera height.

#include "player/playercontroller.h"
#include "player/playerrotate.h"
#include "weapons/weapon_selector.h"

namespace pavouk {

namespace {

/// Moves the body mesh's local position toward `target` by at most `maxDelta`.
void easeBody(const ObjectRef& mesh, const Vec3& target, float maxDelta) {
    if (SceneObject* body = mesh.get())
        body->transform().setLocalPosition(moveTowards(body->transform().localPosition(), target, maxDelta));
}

}  // namespace

void playercontroller::movementFrame() {
    SceneObject* camera = mycamera.get();
    SceneObject* pivot = reference.get();
    if (!camera) warnOnce(warnedCamera_, "mycamera; movement follows the body's own yaw instead");
    const float yaw = (camera ? camera->transform() : transform()).eulerAngles().y;
    if (pivot) {
        pivot->transform().setRotation(eulerToQuat({0, yaw, 0}));
        forward = pivot->transform().forward();
    } else {
        forward = eulerToQuat({0, yaw, 0}) * kForward;
    }
    right = {forward.z, 0, -forward.x};
}

void playercontroller::climb(float dt, float v) {
    easeBody(playermesh, playermeshForwardPosition, 2 * dt);
    setWeaponsHidden(true);
    const Vec3 toLine = ladderposition - transform().position();
    addVector = glm::length(toLine) > 0.05f ? glm::normalize(toLine) : Vec3(0);
    setBodyTurning(false);
    // All three components are replaced: no gravity on a ladder, only the pull without input.
    targetDirection = normalizeOrZero(v * climbdirection) + addVector;
    moveDirection = targetDirection * climbspeed;
    transform().setRotation(slerp(transform().rotation(), lookRotation(ladderforward, kUp), clamp01(8 * dt)));
}

void playercontroller::walk(float dt, float h, float v) {
    setWeaponsHidden(false);
    setBodyTurning(true);
    easeBody(playermesh, playermeshNormalPosition, 2 * dt);
    // The input's size is discarded: any non-zero input, straight or diagonal, gives full speed.
    targetDirection = normalizeOrZero(h * right + v * forward);
    targetVelocity = targetDirection;
    // The fall speed is not reset on the ground; the mover holds the body there, and climbing is the
    // only thing that replaces it.
    moveDirection.y -= gravity * dt;
    targetVelocity *= runspeed;
    running = false;
    moveDirection.x = targetVelocity.x;
    moveDirection.z = targetVelocity.z;
}

void playercontroller::easeCamera(float dt) {
    SceneObject* camera = mycamera.get();
    if (!camera) return;
    Vec3 p = camera->transform().localPosition();
    p.y += (cameranextposition - p.y) * clamp01(4 * dt);
    camera->transform().setLocalPosition(p);
}

void playercontroller::setWeaponsHidden(bool hidden) {
    if (weaponselector* selector = getComponent<weaponselector>())
        selector->hideweapons = hidden;
    else
        warnOnce(warnedSelector_, "a weaponselector on its object; weapons stay shown on ladders");
}

void playercontroller::setBodyTurning(bool enabled) {
    if (playerrotate* turning = getComponent<playerrotate>())
        turning->setEnabled(enabled);
    else
        warnOnce(warnedRotate_, "a playerrotate on its object; the body does not turn with the look input");
}

}  // namespace pavouk
