/*
 * Schedules the rocket's removal when it starts, pushes it at every update and replaces it with an
 * explosion at the first contact.
 */
#include "weapons/rocket.h"

#include "physics/rigid_body.h"
#include "weapons/grenade.h"

namespace pavouk {

void rocket::describe(TypeBuilder<rocket>& t) {
    t.field("speed", &rocket::speed)
        .field("explosion", &rocket::explosion)
        .field("waitTime", &rocket::waitTime);
}

void rocket::start() {
    world().destroy(object(), waitTime);
}

void rocket::update() {
    if (RigidBody* body = getComponent<RigidBody>()) {
        // The relative force acts along the body's own z axis, so the push follows the rocket as
        // it turns.
        body->addRelativeForce({0, 0, speed});
    } else if (!warnedBody_) {
        world().log().error("rocket on \"", object().name(), "\": no RigidBody to fly with");
        warnedBody_ = true;
    }
}

void rocket::onContactBegin(const Contact&) {
    // Several contacts can begin in one step; one explosion.
    if (exploded_) return;
    exploded_ = true;
    spawnExplosion(*this, explosion, transform().position(), identityRotation());
    world().destroy(object());
}

}  // namespace pavouk
