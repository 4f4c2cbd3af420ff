/*
 * Takes an enemy out of play for a while and brings it back. vypni disables the capsule, freezes
 * the body, hides the parts, sets health to 0 and schedules zapni, which undoes these steps but
 * leaves the enemy where vypni put it. Both go through showParts and setHealth, which tolerate an
 * unset child or machine.
 */
#include "ai/enemy/vypni_postavu.h"

#include "ai/core/ai_behaviors.h"
#include "physics/colliders.h"
#include "physics/rigid_body.h"

namespace pavouk {

void vypniPostavu::describe(TypeBuilder<vypniPostavu>& t) {
    t.field("child", &vypniPostavu::child)
        .field("fsm", &vypniPostavu::fsm)
        .operation("vypni", &vypniPostavu::vypni)
        .operation("zapni", &vypniPostavu::zapni)
        .operation("Health", &vypniPostavu::Health);
}

void vypniPostavu::awake() {
    fsm = getComponent<AIBehaviors>();
    if (!fsm)
        world().log().warning("vypniPostavu on \"", object().name(),
                              "\": no AIBehaviors on the object; its health is not changed");
}

void vypniPostavu::showParts(bool shown) {
    SceneObject* parts = child.get();
    if (!parts) {
        world().log().warning("vypniPostavu on \"", object().name(), "\": child is not set; no parts are ",
                              shown ? "shown" : "hidden");
        return;
    }
    // A group with fewer than two children is fine: the null check skips the absent part.
    for (std::size_t i = 0; i < 2; ++i)
        if (SceneObject* part = parts->child(i)) part->setActive(shown);
}

void vypniPostavu::setHealth(float value) {
    if (AIBehaviors* machine = fsm.get()) machine->health = value;
}

void vypniPostavu::vypni() {
    if (auto* capsule = getComponent<CapsuleCollider>()) capsule->setEnabled(false);
    // Returns the enemy to its parent's place while the capsule is already off; an object without
    // a parent stays where it is.
    if (SceneObject* parent = object().parent()) transform().setPosition(parent->transform().position());
    if (auto* body = getComponent<RigidBody>()) body->isKinematic = true;
    showParts(false);
    setHealth(0);
    // The string is the operation name given in describe; rename the two together, or the enemy
    // stays off.
    invoke("zapni", kOffSeconds);
}

void vypniPostavu::zapni() {
    if (auto* body = getComponent<RigidBody>()) body->isKinematic = false;
    if (auto* capsule = getComponent<CapsuleCollider>()) capsule->setEnabled(true);
    setHealth(kRevivedHealth);
    showParts(true);
}

void vypniPostavu::Health() {
    setHealth(kRevivedHealth);
}

}  // namespace pavouk
