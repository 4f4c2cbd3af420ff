/*
 * Runs the hiding of the magazine model as a timed routine beside the reload routine, so the
 * model's return does not depend on the cartridges, which move at once.
 */
#include "weapons/generic_shooter.h"

#include "anim/animation.h"

namespace pavouk {

void genericShooter::describe(TypeBuilder<genericShooter>& t) {
    t.base<Firearm>()
        .field("clipShell", &genericShooter::clipShell)
        .operation("Fire", &genericShooter::Fire)
        .operation("aim2", &genericShooter::aim2);
}

void genericShooter::readyParts() {
    if (SceneObject* shell = clipShell.get()) shell->setActive(true);
}

void genericShooter::startReload(float length) {
    startRoutine(setreload(length));
    // With a share of 0.5, a 2 s reload hides the model for 1 s.
    startRoutine(deactivateShell(kShellHiddenShare * length));
    playOnMyAudio(reloadSound);
    if (Animation* anim = clips()) anim->play(reloadAnim);
    moveCartridges();
}

Routine genericShooter::deactivateShell(float waitTime) {
    if (SceneObject* shell = clipShell.get()) shell->setActive(false);
    co_await wait(waitTime);
    // Looked up afresh, as the object may be gone after the wait.
    if (SceneObject* shell = clipShell.get()) shell->setActive(true);
}

}  // namespace pavouk
