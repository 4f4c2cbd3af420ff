/*
 * Turns the player's motion into the local rotation and position of the weapon root. Each late
 * update samples the aim state once and passes it to the roll, which eases towards a target angle,
 * and to the bob, which adds a step wave to a vertical spring. The bob works from differences
 * between frames, so the start has to record the positions that the first frame is compared with.
 */
#include "weapons/weapon_root.h"

#include <algorithm>
#include <cmath>

#include "input/input_service.h"
#include "physics/character_controller.h"
#include "shared/weapon_carrier.h"

namespace pavouk {

void WeaponRoot::describe(TypeBuilder<WeaponRoot>& t) {
    t.field("player", &WeaponRoot::player)
        .field("maxSway", &WeaponRoot::maxSway)
        .field("currentsway", &WeaponRoot::currentsway)
        .field("currentrotation", &WeaponRoot::currentrotation)
        .field("moveSpeed", &WeaponRoot::moveSpeed)
        .field("headbobSpeed", &WeaponRoot::headbobSpeed)
        .field("bobX", &WeaponRoot::bobX)
        .field("bobY", &WeaponRoot::bobY)
        .field("aimbob", &WeaponRoot::aimbob)
        .field("normalbob", &WeaponRoot::normalbob)
        .field("currentbob", &WeaponRoot::currentbob)
        .field("jumplandMove", &WeaponRoot::jumplandMove)
        .field("headbobStepCounter", &WeaponRoot::headbobStepCounter)
        .field("parentLastPosition", &WeaponRoot::parentLastPosition)
        .field("startPosition", &WeaponRoot::startPosition)
        .field("wantedposition", &WeaponRoot::wantedposition)
        .field("prevPosition", &WeaponRoot::prevPosition)
        .field("prevVelocity", &WeaponRoot::prevVelocity)
        .field("springPos", &WeaponRoot::springPos)
        .field("springVelocity", &WeaponRoot::springVelocity)
        .field("springElastic", &WeaponRoot::springElastic)
        .field("springDampen", &WeaponRoot::springDampen)
        .field("springVelocityThreshold", &WeaponRoot::springVelocityThreshold)
        .field("springPositionThreshold", &WeaponRoot::springPositionThreshold);
}

void WeaponRoot::start() {
    // Setting the reference ends the loop at the first tagged parent; a reference that is already
    // set skips the search.
    for (SceneObject* o = object().parent(); o && !player; o = o->parent())
        if (o->compareTag("Player")) player = o;
    if (SceneObject* parent = object().parent()) parentLastPosition = parent->transform().position();
    startPosition = transform().localPosition();
    if (SceneObject* p = player.get()) prevPosition = p->transform().position();
}

bool WeaponRoot::aiming() const {
    const InputService* input = world().service<InputService>();
    const bool aimInput = input && (input->getButton("Aim") || input->getAxis("Aim") > 0.1f);
    const SceneObject* p = player.get();
    const WeaponCarrier* pc = p ? p->getComponent<WeaponCarrier>() : nullptr;
    // Running overrides the aim input. Without a carrier component the input alone decides.
    return aimInput && !(pc && pc->isRunning());
}

void WeaponRoot::roll(float dt, bool aim) {
    currentsway = aim ? maxSway / kAimSwayDivisor : maxSway;
    const SceneObject* p = player.get();
    const WeaponCarrier* pc = p ? p->getComponent<WeaponCarrier>() : nullptr;
    const float x = pc ? pc->localVelocity().x : 0.0f;
    // With maxSway 10 a sideways speed of 3 gives a target of 30 degrees, or 12 while aiming.
    currentrotation = (x > kRollDeadZone || x < -kRollDeadZone) ? x * currentsway : 0.0f;
    Transform& t = transform();
    // Each frame covers a share of the remaining angle, 16 percent at 0.02 s and rate 8. The clamp
    // keeps a long frame from overshooting the target.
    t.setLocalRotation(
        slerp(t.localRotation(), eulerToQuat(Vec3(0, 0, currentrotation)), clamp01(moveSpeed * dt)));
}

void WeaponRoot::bob(float dt, bool aim) {
    const SceneObject* p = player.get();
    if (!p || !(dt > 0)) return;
    const Vec3 position = p->transform().position();
    const Vec3 v = (position - prevPosition) / dt;
    // A landing that takes the vertical speed from -6 to 0 adds -6 here. From rest, the damping
    // below leaves -4.8, and a frame of 0.02 s moves the spring to -0.096, so the weapon dips.
    springVelocity -= (v - prevVelocity).y;
    prevPosition = position;
    prevVelocity = v;
    currentbob = aim ? aimbob : normalbob;

    springVelocity = (springVelocity - springPos * springElastic) * springDampen;
    springPos = std::clamp(springPos + springVelocity * dt, -0.3f, 0.3f);
    // Both have to be small: a spring passing its middle at speed is not at rest.
    if (std::abs(springVelocity) < springVelocityThreshold && std::abs(springPos) < springPositionThreshold) {
        springVelocity = 0;
        springPos = 0;
    }

    const float s = headbobStepCounter;
    // The vertical wave runs at twice the rate, giving two dips for one swing to the left and
    // right.
    wantedposition = Vec3(std::sin(s) * bobX * currentbob,
                          springPos * jumplandMove - std::sin(2 * s) * bobY * currentbob, 0);

    const SceneObject* parent = object().parent();
    const Vec3 parentPosition = parent ? parent->transform().position() : Vec3(0);
    if (const CharacterController* mover = p->getComponent<CharacterController>();
        mover && mover->isGrounded()) {
        // Standing still resets the wave to its centre; in the air the counter keeps its value.
        if (glm::length(mover->velocity()) > 0.2f)
            headbobStepCounter += glm::length(parentPosition - parentLastPosition) * headbobSpeed;
        else
            headbobStepCounter = 0;
    }
    // Updated in the air too, so that the length of a jump is not added to the step counter on
    // landing.
    parentLastPosition = parentPosition;
    transform().setLocalPosition(startPosition + wantedposition);
}

void WeaponRoot::lateUpdate() {
    const float dt = world().time().deltaTime;
    const bool aim = aiming();
    roll(dt, aim);
    bob(dt, aim);
}

}  // namespace pavouk
