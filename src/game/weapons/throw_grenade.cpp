/*
 * Throws a grenade in two stages: throwstuff() starts the sound, the clip and a routine, and
 * throwprojectile() spawns and pushes the grenade after the delay. The playing clip doubles as the
 * lock against a second throw, so no separate flag is kept.
 */
#include "weapons/throw_grenade.h"

#include "anim/animation.h"
#include "audio/audio_source.h"
#include "messages.h"
#include "physics/rigid_body.h"
#include "scene/templates.h"

namespace pavouk {

void throwgrenade::describe(TypeBuilder<throwgrenade>& t) {
    t.field("throwforce", &throwgrenade::throwforce)
        .field("ejectdelay", &throwgrenade::ejectdelay)
        .field("projectile", &throwgrenade::projectile)
        .field("throwSound", &throwgrenade::throwSound)
        .field("myAudioSource", &throwgrenade::myAudioSource)
        .operation(msg::throwstuff, &throwgrenade::throwstuff);
}

void throwgrenade::throwstuff() {
    Animation* clips = getComponent<Animation>();
    if (!clips && !warnedClips_) {
        world().log().error("throwgrenade on \"", object().name(), "\": no Animation with \"", kThrowClip,
                            "\"; throws are not paced");
        warnedClips_ = true;
    }
    // Any playing clip refuses the throw, not only kThrowClip; without an Animation nothing here
    // holds throws back.
    if (clips && clips->isPlaying()) return;
    startRoutine(throwprojectile(ejectdelay));
    if (AudioSource* source = myAudioSource.get()) {
        source->pitch = 0.9f + 0.1f * world().random().value();
        source->clip = throwSound;
        source->play();
    }
    if (clips) clips->play(kThrowClip);
}

Routine throwgrenade::throwprojectile(float delay) {
    co_await wait(delay);
    TemplateLibrary* templates = world().service<TemplateLibrary>();
    // The placement is read after the wait, so the grenade leaves from where the thrower points at
    // release, not at the start.
    SceneObject* copy =
        templates ? templates->spawn(projectile, transform().position(), transform().rotation()) : nullptr;
    if (!copy) {
        world().log().error("throwgrenade on \"", object().name(), "\": the projectile \"", projectile.path,
                            "\" cannot be spawned");
        co_return;
    }
    // The force is in the grenade's own axes, which match the thrower's at spawn: a throwforce of
    // 200 gives 200 forward and 50 up.
    if (RigidBody* body = copy->getComponent<RigidBody>())
        body->addRelativeForce({0, 0.25f * throwforce, throwforce});
    else
        world().log().warning("throwgrenade on \"", object().name(),
                              "\": the projectile has no RigidBody to throw");
}

}  // namespace pavouk
