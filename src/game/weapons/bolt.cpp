/*
 * Carries one strike from contact to damage, push and spawned effect, then removes the bolt. A
 * timed removal is set at start, so a bolt that meets nothing still goes away.
 */
#include "weapons/bolt.h"

#include "messages.h"
#include "physics/colliders.h"
#include "physics/contact.h"
#include "physics/rigid_body.h"
#include "scene/templates.h"

namespace pavouk {

void bolt::describe(TypeBuilder<bolt>& t) {
    t.field("damage", &bolt::damage)
        .field("force", &bolt::force)
        .field("waitTime", &bolt::waitTime)
        .field("impact", &bolt::impact);
}

void bolt::start() {
    world().destroy(object(), waitTime);
}

void bolt::onContactBegin(const Contact& contact) {
    // The flag limits the bolt to one strike, even if more contacts are reported before it is
    // gone.
    if (struck_ || !contact.collider) return;
    struck_ = true;
    SceneObject& target = contact.rigidbody ? contact.rigidbody->object() : contact.collider->object();
    // Without contact points, the bolt's own position stands in.
    const Vec3 point = contact.pointCount > 0 ? contact.points[0].point : transform().position();
    const Vec3 along = transform().forward();
    if (contact.rigidbody) contact.rigidbody->addForceAtPosition(along * force, point);
    target.sendMessageUpwards(msg::Damage, damage);
    if (!impact.empty())
        if (TemplateLibrary* templates = world().service<TemplateLibrary>())
            templates->spawn(impact, point, identityRotation());
    world().destroy(object());
}

}  // namespace pavouk
