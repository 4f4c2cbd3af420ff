/*
 * Turns a held trigger into a continuous flame that drains decimal fuel and hurts what stands in a
 * cone before the nozzle. Each trigger step decides whether the flame burns, takes the fuel for
 * the elapsed time, fits the particles to the first obstacle and then asks the base class to fire.
 * launch() picks the targets and sends the damage but uses no fuel itself. Fuel returns from the
 * reserve in startReload(), which handleEmptyMagazine() brings about once the tank is dry.
 */
#include "weapons/flamethrower.h"

#include <algorithm>
#include <cmath>

#include "anim/animation.h"
#include "audio/audio_source.h"
#include "input/input_service.h"
#include "messages.h"
#include "physics/colliders.h"
#include "physics/physics_world.h"
#include "physics/raycast_hit.h"
#include "physics/rigid_body.h"
#include "render/particle_system.h"
#include "weapons/weapon_selector.h"

namespace pavouk {

void flamethrower::describe(TypeBuilder<flamethrower>& t) {
    describeMachine(t);
    t.field("ammo", &flamethrower::ammo)
        .field("tank", &flamethrower::tank)
        .field("tankSize", &flamethrower::tankSize)
        .field("burnRate", &flamethrower::burnRate)
        .field("coneAngle", &flamethrower::coneAngle)
        .field("flame", &flamethrower::flame)
        .field("mask", &flamethrower::mask);
}

flamethrower::flamethrower() {
    // The whole-number magazine of the other firearms stays unused.
    currentammo = 0;
    ammoToReload = 0;
    ammoToReloadStatic = 0;
    // Qualified because this class declares its own `ammo`, which hides the inherited one; a bare
    // `ammo = 0` would empty the fuel reserve instead.
    Firearm::ammo = 0;
    range = 7;
    damage = 12;
    force = 0;
}

void flamethrower::setBurning(bool on) {
    // trigger() calls this at each step, so the particle system is touched only when the state
    // changes.
    if (burning_ == on) return;
    burning_ = on;
    if (SceneObject* f = flame.get())
        if (ParticleSystem* ps = f->getComponent<ParticleSystem>()) ps->setEmitting(on);
}

void flamethrower::onDisable() {
    Firearm::onDisable();
    // Apart from this, only trigger() changes the emitter, so a flame left burning here would stay
    // on.
    setBurning(false);
}

void flamethrower::trigger(bool pulled, float dt) {
    const bool burn = pulled && canfire && tank > 0 && !isreloading;
    setBurning(burn);
    if (!burn) return;
    // Clamped because a negative tank would make the next refill draw too much: with 0.1 left, a
    // rate of 10 and a step of 0.02 s, 0.2 is asked for and the tank ends at 0.
    tank = std::max(0.0f, tank - burnRate * dt);
    fitFlame();
    fire();
}

void flamethrower::fitFlame() {
    SceneObject* f = flame.get();
    ParticleSystem* ps = f ? f->getComponent<ParticleSystem>() : nullptr;
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    if (!ps || !physics) return;
    RaycastHit hit;
    const Transform& from = f->transform();
    // A hit 3 units away gives a reach of 3 + 0.4 = 3.4; no hit within `range` sets 0.
    ps->reach =
        physics->raycast(from.position(), from.forward(), range, mask, hit) ? hit.distance + kSplash : 0;
}

void flamethrower::writeAmmo(weaponselector& sel) {
    // Rounding up keeps a remainder visible: 0.2 of fuel reads as 1, and 0 appears only when
    // nothing is left.
    sel.currentammo = static_cast<int>(std::ceil(tank));
    sel.totalammo = static_cast<int>(std::ceil(ammo));
}

void flamethrower::handleEmptyMagazine() {
    if (tank > 0) return;
    if (ammo > 0) {
        canreload = true;
        reload();
        return;
    }
    // Reached only with tank and reserve both spent, so firing is locked and a press of the button
    // gives the empty sound.
    canfire = false;
    const InputService* input = world().service<InputService>();
    AudioSource* source = myAudioSource.get();
    if (input && input->getButtonDown("Shoot") && source) source->playOneShot(emptySound);
}

void flamethrower::startReload(float length) {
    startRoutine(setreload(length));
    playOnMyAudio(reloadSound);
    if (Animation* anim = clips()) anim->play(reloadAnim);
    // The smaller of the free room and the reserve moves, so the tank cannot overflow nor the
    // reserve go negative: 30 in a tank of 100 with 50 in reserve becomes 80 and 0.
    const float t = std::min(tankSize - tank, ammo);
    ammo -= t;
    tank += t;
}

void flamethrower::launch() {
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    if (!physics) return;
    const SceneObject* nozzle = rayfirer.get() ? rayfirer.get() : &object();
    const Vec3 origin = nozzle->transform().position();
    const Vec3 forward = nozzle->transform().forward();
    const float cosCone = std::cos(glm::radians(coneAngle));
    physics->overlapSphere(origin, range, mask, found_);
    std::vector<SceneObject*> burnt;
    for (Collider* c : found_) {
        // Colliders of one rigid body count as one target, so a body takes the damage once per
        // call. It is recorded only after passing the tests, so a blocked collider does not spare
        // its siblings.
        SceneObject& target = c->attachedRigidbody() ? c->attachedRigidbody()->object() : c->object();
        if (std::find(burnt.begin(), burnt.end(), &target) != burnt.end()) continue;
        // The nearest point of the collider to the flame's axis, roughly: try its middle, then
        // the point nearest the nozzle.
        bool inCone = false;
        Vec3 point{0};
        for (const Vec3& probe :
             {c->closestPoint(origin + forward * (0.5f * range)), c->closestPoint(origin)}) {
            const Vec3 d = probe - origin;
            const float len = glm::length(d);
            if (len > range) continue;
            // A point almost at the nozzle has no usable direction and counts as inside. Otherwise
            // cosines are compared, where larger means closer to the axis: a 20 degree cone needs
            // at least about 0.94.
            if (len < 1e-3f || glm::dot(d / len, forward) >= cosCone) {
                inCone = true;
                point = probe;
                break;
            }
        }
        if (!inCone) continue;
        // Fire does not pass walls: the first thing between the nozzle and the point must be it.
        RaycastHit hit;
        // The 0.05 margin ignores hits at the probed surface itself: for a point 5 units away, an
        // obstacle at 4.9 blocks the fire and one at 4.97 does not.
        if (glm::length(point - origin) > 1e-3f && physics->linecast(origin, point, mask, hit) &&
            &hit.object() != &target && hit.distance < glm::length(point - origin) - 0.05f)
            continue;
        burnt.push_back(&target);
        target.sendMessageUpwards(msg::Damage, damage);
    }
}

}  // namespace pavouk
