/*
 * Sets off a blast in one pass through start: schedule the removal, play a sound, then push and
 * damage what the sphere query finds. Damage does not depend on having a rigid body, and a missing
 * audio source or physics service is logged without stopping the removal.
 */
#include "destruction/explosion_force.h"

#include "audio/audio_source.h"
#include "messages.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"

namespace pavouk {

void explosionForce::describe(TypeBuilder<explosionForce>& t) {
    t.field("radius", &explosionForce::radius)
        .field("power", &explosionForce::power)
        .field("damage", &explosionForce::damage)
        .field("waitTime", &explosionForce::waitTime)
        .field("Timeoff", &explosionForce::Timeoff)
        .field("explodeSounds", &explosionForce::explodeSounds)
        .field("myaudio", &explosionForce::myaudio);
}

int explosionForce::chooseSound() {
    const int n = static_cast<int>(explodeSounds.size());
    if (n == 0) return -1;
    // A draw from 1 up to 1 would have no place to give, so a lone clip is chosen directly.
    if (n == 1) return 0;
    // The upper bound is excluded: three sounds give place 1 or 2.
    return world().random().range(1, n);
}

void explosionForce::start() {
    myaudio = getComponent<AudioSource>();
    // Scheduled before anything else, because the return for a world without physics would
    // otherwise leave the object behind.
    if (!Timeoff) world().destroy(object(), waitTime);

    const int i = chooseSound();
    if (i >= 0 && myaudio) {
        myaudio->clip = explodeSounds[static_cast<std::size_t>(i)];
        // A draw of 0.5 gives pitch 0.95.
        myaudio->pitch = 0.9f + 0.1f * world().random().value();
        myaudio->playOneShot(myaudio->clip);
    } else if (i >= 0) {
        world().log().warning("explosionForce on \"", object().name(),
                              "\": no AudioSource to play its sound");
    }

    PhysicsWorld* physics = world().service<PhysicsWorld>();
    if (!physics) {
        world().log().warning("explosionForce on \"", object().name(),
                              "\": the world has no physics; nothing is hit");
        return;
    }
    const Vec3 centre = transform().position();
    for (Collider* c : physics->overlapSphere(centre, radius, LayerMask::all(), QueryTriggers::Collide)) {
        SceneObject& hit = c->object();
        if (RigidBody* body = hit.getComponent<RigidBody>())
            body->addExplosionForce(power, centre, radius, kUpwardsModifier);
        hit.sendMessageUpwards(msg::Damage, damage);
    }
}

}  // namespace pavouk
