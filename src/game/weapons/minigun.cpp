/*
 * Keeps a spin value between 0 and 1 that the trigger raises or lowers, fires only at 1, and turns
 * the barrels in proportion to it.
 */
#include "weapons/minigun.h"

#include <algorithm>

namespace pavouk {

void minigun::describe(TypeBuilder<minigun>& t) {
    t.base<Firearm>()
        .field("spinUpTime", &minigun::spinUpTime)
        .field("spinDownTime", &minigun::spinDownTime)
        .field("spin", &minigun::spin)
        .field("barrelSpeed", &minigun::barrelSpeed)
        .field("barrels", &minigun::barrels)
        .field("spinSound", &minigun::spinSound);
}

minigun::minigun() {
    currentammo = 100;
    ammoToReload = 100;
    ammoToReloadStatic = 100;
}

void minigun::trigger(bool pulled, float dt) {
    if (pulled && canfire) {
        // `winding_` limits the sound to the start of a pull, and barrels still at full spin stay
        // silent.
        if (!winding_ && spin < 1) playOnMyAudio(spinSound);
        winding_ = true;
        // At 0.6 s, a step of 0.03 s adds 0.05; a time of zero skips the division and jumps to
        // full spin.
        spin = spinUpTime > 0 ? std::min(1.0f, spin + dt / spinUpTime) : 1.0f;
        if (spin >= 1) fire();
    } else {
        winding_ = false;
        spin = spinDownTime > 0 ? std::max(0.0f, spin - dt / spinDownTime) : 0.0f;
    }
}

void minigun::kindStep(float dt) {
    if (SceneObject* b = barrels.get()) {
        Transform& t = b->transform();
        t.setLocalRotation(t.localRotation() * angleAxis(spin * barrelSpeed * dt, Vec3(0, 0, 1)));
    }
}

}  // namespace pavouk
