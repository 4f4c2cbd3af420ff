/*
 * Carries out a blast whose strength fades with distance. start launches explode as a routine,
 * which can pause while particles emit; it sends damage first, then pushes bodies, and last
 * schedules the object's removal. A world without physics skips only the hits, so the particles
 * and the removal still happen.
 */
#include "destruction/explosion_damage.h"

#include <algorithm>

#include "messages.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "render/particle_system.h"

namespace pavouk {

void ExplosionDamage::describe(TypeBuilder<ExplosionDamage>& t) {
    t.field("explosionRadius", &ExplosionDamage::explosionRadius)
        .field("explosionPower", &ExplosionDamage::explosionPower)
        .field("explosionDamage", &ExplosionDamage::explosionDamage)
        .field("explosionTimeout", &ExplosionDamage::explosionTimeout)
        .field("isRemote", &ExplosionDamage::isRemote);
}

float ExplosionDamage::falloff(float distance) const {
    // A radius of zero or NaN fails this test, which keeps the division below from running; only
    // the exact centre then counts. With radius 5, distance 2 gives 1 - 0.4 = 0.6, so 60 of 100
    // damage.
    if (!(explosionRadius > 0)) return distance <= 0 ? 1.0f : 0.0f;
    return 1 - std::min(1.0f, std::max(0.0f, distance / explosionRadius));
}

void ExplosionDamage::start() {
    startRoutine(explode());
}

Routine ExplosionDamage::explode() {
    const Vec3 centre = transform().position();
    if (PhysicsWorld* physics = world().service<PhysicsWorld>()) {
        if (!isRemote)
            for (Collider* c :
                 physics->overlapSphere(centre, explosionRadius, LayerMask::all(), QueryTriggers::Collide)) {
                const float d = glm::length(c->closestPointOnBounds(centre) - centre);
                c->object().sendMessageUpwards(msg::ApplyDamage, falloff(d) * explosionDamage);
            }
        // Queries afresh, so the push works on what the damage messages left behind.
        for (Collider* c :
             physics->overlapSphere(centre, explosionRadius, LayerMask::all(), QueryTriggers::Collide))
            if (RigidBody* body = c->object().getComponent<RigidBody>())
                body->addExplosionForce(explosionPower, centre, explosionRadius, kUpwardsModifier);
    } else {
        world().log().warning("ExplosionDamage on \"", object().name(),
                              "\": the world has no physics; nothing is hit");
    }

    // Without an emitter there is no wait, and the removal countdown begins at once.
    if (ParticleSystem* particles = getComponent<ParticleSystem>()) {
        particles->setEmitting(true);
        co_await wait(kEmitSeconds);
        particles->setEmitting(false);
    }
    world().destroy(object(), explosionTimeout);
}

}  // namespace pavouk
