/*
 * Replaces Firearm's reload with a routine that moves shells one by one from the reserve, blocking
 * switching, climbing and aiming until it ends.
 */
#include "weapons/shotgun.h"

#include "anim/animation.h"
#include "input/input_service.h"
#include "shared/weapon_carrier.h"
#include "weapons/weapon_selector.h"

namespace pavouk {

void shotgun::describe(TypeBuilder<shotgun>& t) {
    t.base<Firearm>();
}

shotgun::shotgun() {
    projectilecount = 8;
}

void shotgun::startReload(float length) {
    startRoutine(loadShells(length));
}

Routine shotgun::loadShells(float perShell) {
    if (weaponselector* sel = selector()) sel->canswitch = false;
    if (WeaponCarrier* pc = carrier()) pc->allowClimbing(false);
    isreloading = true;
    canaim = false;
    const InputService* input = world().service<InputService>();
    // With 5 of 8 shells in and 2 in reserve it runs twice and stops at 7 and 0; a full tube or an
    // empty reserve skips it.
    while (currentammo < ammoToReloadStatic && ammo > 0) {
        playOnMyAudio(reloadSound);
        if (Animation* anim = clips()) anim->play(reloadAnim);
        co_await wait(perShell);
        --ammo;
        ++currentammo;
        // Checked after the shell is counted, so a held trigger still loads one; the break leads
        // to the same restoring lines below.
        if (input && input->getButton("Shoot") && currentammo > 0) break;
    }
    ammoToReload = ammoToReloadStatic;
    isreloading = false;
    canaim = true;
    if (weaponselector* sel = selector()) sel->canswitch = true;
    if (WeaponCarrier* pc = carrier()) pc->allowClimbing(true);
}

}  // namespace pavouk
