/*
 * Runs a fuse from start() and lets damage cut it short; both ways end in explode(), which spawns
 * the explosion and removes the grenade. Damage() only subtracts, and update() acts on the result.
 */
#include "weapons/grenade.h"

#include "messages.h"
#include "scene/templates.h"

namespace pavouk {

SceneObject* spawnExplosion(const Component& from, const TemplateRef& explosion, const Vec3& position,
                            const Quat& rotation) {
    // An unset template is only a warning, a world without a library an error. Both give nullptr,
    // which explode() ignores, so the grenade disappears even without an explosion.
    if (explosion.empty()) {
        from.world().log().warning(from.type().name, " on \"", from.object().name(), "\": no explosion set");
        return nullptr;
    }
    TemplateLibrary* templates = from.world().service<TemplateLibrary>();
    if (!templates) {
        from.world().log().error(from.type().name, " on \"", from.object().name(),
                                 "\": the world has no template library; \"", explosion.path,
                                 "\" is not spawned");
        return nullptr;
    }
    return templates->spawn(explosion, position, rotation);
}

void grenade::describe(TypeBuilder<grenade>& t) {
    t.field("explosion", &grenade::explosion)
        .field("waitTime", &grenade::waitTime)
        .field("hitpoints", &grenade::hitpoints)
        .operation(msg::Damage, &grenade::Damage)
        .operation("explode", &grenade::explode);
}

void grenade::start() {
    startRoutine(waitanddestroy());
}

Routine grenade::waitanddestroy() {
    co_await wait(waitTime);
    explode();
}

void grenade::update() {
    if (hitpoints <= 0) explode();
}

void grenade::Damage(float amount) {
    hitpoints -= amount;
}

void grenade::explode() {
    if (exploded_) return;
    // Set before anything else happens, so that the fuse, update() and the "explode" operation
    // together cause one explosion at most.
    exploded_ = true;
    spawnExplosion(*this, explosion, transform().position(), transform().rotation());
    world().destroy(object());
}

}  // namespace pavouk
