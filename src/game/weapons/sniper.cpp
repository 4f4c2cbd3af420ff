/*
 * Decides at every step whether the player is looking through the scope, and swaps model, overlay
 * and crosshair when that changes.
 */
#include "weapons/sniper.h"

#include <cmath>

#include "render/camera.h"
#include "shared/weapon_carrier.h"
#include "weapons/raycast_fire.h"

namespace pavouk {

void sniper::describe(TypeBuilder<sniper>& t) {
    t.base<Firearm>()
        .field("model", &sniper::model)
        .field("scopeOverlay", &sniper::scopeOverlay)
        .field("scoped", &sniper::scoped);
}

sniper::sniper() {
    currentammo = 5;
    ammoToReload = 5;
    ammoToReloadStatic = 5;
    aimFOV = 12;
    weaponaimFOV = 12;
}

void sniper::showScope(bool on) {
    if (scoped == on) return;
    scoped = on;
    if (SceneObject* m = model.get()) m->setActive(!on);
    if (SceneObject* o = scopeOverlay.get()) o->setActive(on);
    if (WeaponCarrier* pc = carrier()) pc->showCrosshair(!on);
}

void sniper::kindStep(float) {
    const WeaponCarrier* pc = carrier();
    const bool aiming = aijm && canaim && !(pc && pc->isRunning()) && !retract;
    const Camera* main = Camera::main(world());
    // With aimFOV 12 this holds strictly between 8 and 16 degrees, so the model stays in view
    // while the zoom is still narrowing.
    const bool there = main && std::abs(main->fieldOfView - aimFOV) < kScopedWithin;
    showScope(aiming && there);
}

void sniper::onDisable() {
    Firearm::onDisable();
    showScope(false);
}

void sniper::beforeShot() {
    // Readying is too rare for a spread that changes with aiming, so the rifle's current value is
    // copied before each shot.
    if (raycastfire* r = rays()) r->inaccuracy = inaccuracy;
}

}  // namespace pavouk
