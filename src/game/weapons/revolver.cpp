/*
 * Adds a turning cylinder and a two-stage reload to Firearm; startReload() starts setreload() and
 * swingOut() side by side with the same clip length.
 */
#include "weapons/revolver.h"

#include "anim/animation.h"

namespace pavouk {

void revolver::describe(TypeBuilder<revolver>& t) {
    t.base<Firearm>().field("cylinder", &revolver::cylinder);
}

revolver::revolver() {
    currentammo = 6;
    ammoToReload = 6;
    ammoToReloadStatic = 6;
}

void revolver::beforeShot() {
    if (SceneObject* c = cylinder.get()) {
        Transform& t = c->transform();
        // 60 degrees is 360 / 6; multiplying on the right keeps the turn about the model's own
        // axis, however it is tilted.
        t.setLocalRotation(t.localRotation() * angleAxis(60.0f, Vec3(0, 0, 1)));
    }
}

void revolver::startReload(float length) {
    startRoutine(setreload(length));
    startRoutine(swingOut(length));
    playOnMyAudio(reloadSound);
    if (Animation* anim = clips()) anim->play(reloadAnim);
}

Routine revolver::swingOut(float length) {
    co_await wait(kEjectPoint * length);
    const int spent = ammoToReloadStatic - currentammo;
    for (int i = 0; i < spent; ++i) throwCase();
    // The waits add up: a 2 s clip throws the cases at 0.6 s and loads at 1.2 s, hence the
    // difference.
    co_await wait((kLoadPoint - kEjectPoint) * length);
    ammoToReload = ammoToReloadStatic - currentammo;
    moveCartridges();
}

}  // namespace pavouk
