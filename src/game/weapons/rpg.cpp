/*
 * Swaps between two rockets: a model shown in the tube and a flying copy spawned by launch().
 * readyParts() and the reload show the model, launch() hides it.
 */
#include "weapons/rpg.h"

#include "anim/animation.h"
#include "scene/templates.h"

namespace pavouk {

void RPG::describe(TypeBuilder<RPG>& t) {
    t.base<Firearm>()
        .field("rocket", &RPG::rocket)
        .field("projectile", &RPG::projectile)
        .field("projectilePos", &RPG::projectilePos);
}

RPG::RPG() {
    ammoToReload = 1;
    ammoToReloadStatic = 1;
}

void RPG::setRocketShown(bool shown) {
    if (SceneObject* model = rocket.get()) model->setActive(shown);
}

void RPG::readyParts() {
    setRocketShown(true);
}

void RPG::launch() {
    setRocketShown(false);
    SceneObject* at = projectilePos.get();
    // Without a launch point the rocket starts at the launcher itself.
    if (!at) at = &object();
    TemplateLibrary* templates = world().service<TemplateLibrary>();
    // The spawn is the last operand, so it runs only when there is a library and a projectile is
    // set; any of the three failures logs the same error.
    if (!templates || projectile.empty() ||
        !templates->spawn(projectile, at->transform().position(), at->transform().rotation()))
        world().log().error("RPG on \"", object().name(), "\": the projectile \"", projectile.path,
                            "\" cannot be spawned");
}

void RPG::startReload(float length) {
    startRoutine(setreload(length));
    startRoutine(showRocket(kRocketShowPoint * length));
    playOnMyAudio(reloadSound);
    if (Animation* anim = clips()) anim->play(reloadAnim);
    moveCartridges();
}

Routine RPG::showRocket(float delay) {
    // For a 2 s clip the delay is 0.8 s.
    co_await wait(delay);
    setRocketShown(true);
}

}  // namespace pavouk
