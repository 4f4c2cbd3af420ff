/*
 * Replaces the traced shot with a spawned body that is given a starting velocity, and keeps the
 * visible round in line with the magazine. The model is set at readying, hidden when the last
 * round leaves and checked again partway through a reload.
 */
#include "weapons/projectile_launcher.h"

#include "anim/animation.h"
#include "physics/rigid_body.h"
#include "scene/templates.h"

namespace pavouk {

void ProjectileLauncher::describe(TypeBuilder<ProjectileLauncher>& t) {
    t.base<Firearm>()
        .field("projectile", &ProjectileLauncher::projectile)
        .field("projectilePos", &ProjectileLauncher::projectilePos)
        .field("launchSpeed", &ProjectileLauncher::launchSpeed)
        .field("loaded", &ProjectileLauncher::loaded);
}

crossbow::crossbow() {
    currentammo = 1;
    ammoToReload = 1;
    ammoToReloadStatic = 1;
    launchSpeed = 60;
}

Thumper::Thumper() {
    currentammo = 4;
    ammoToReload = 4;
    ammoToReloadStatic = 4;
    launchSpeed = 22;
}

void ProjectileLauncher::setLoadedShown(bool shown) {
    if (SceneObject* m = loaded.get()) m->setActive(shown);
}

void ProjectileLauncher::readyParts() {
    setLoadedShown(currentammo > 0);
}

void ProjectileLauncher::launch() {
    // The count is taken to include the round now leaving, so the model of a four-round drum stays
    // until the fourth shot.
    if (currentammo <= 1) setLoadedShown(false);
    SceneObject* at = projectilePos.get();
    if (!at) at = &object();
    TemplateLibrary* templates = world().service<TemplateLibrary>();
    // A missing library and an unset projectile both end as nullptr and share the error below.
    SceneObject* copy =
        templates && !projectile.empty()
            ? templates->spawn(projectile, at->transform().position(), at->transform().rotation())
            : nullptr;
    if (!copy) {
        world().log().error(type().name, " on \"", object().name(), "\": the projectile \"", projectile.path,
                            "\" cannot be spawned");
        return;
    }
    // The speed follows the forward axis of the spawn placement; without a rigid body the copy
    // stays in the world but gets no velocity.
    if (RigidBody* body = copy->getComponent<RigidBody>())
        body->setVelocity(at->transform().forward() * launchSpeed);
    else
        warnOnce(1u << 20, "the projectile has no RigidBody; it does not fly");
}

void ProjectileLauncher::startReload(float length) {
    startRoutine(setreload(length));
    // In a 2 s reload the round reappears after 0.8 s.
    startRoutine(showLoaded(kLoadedShowPoint * length));
    playOnMyAudio(reloadSound);
    if (Animation* anim = clips()) anim->play(reloadAnim);
    moveCartridges();
}

Routine ProjectileLauncher::showLoaded(float delay) {
    co_await wait(delay);
    // The count is read after the wait, when the cartridges have moved, so a reload that brought
    // none leaves the model hidden.
    setLoadedShown(currentammo > 0);
}

}  // namespace pavouk
