/*
 * Passes hits to the enemy's machine and reports its death to a kill counter found by operation
 * name. Damage checks for death at once and again through deadCheck a second later; both go
 * through reportDeath, which acts only while dead is false and the machine's current state is
 * "Dead". findControl runs at start and again at the report, so control points at a component that
 * has the counting operation. hadControl_ records that one was found, which decides whether a
 * missing counter is logged.
 */
#include "ai/enemy/example_got_hit_component.h"

#include "ai/core/ai_behaviors.h"
#include "ai/core/ai_messages.h"
#include "ai/enemy/projectile_collider.h"
#include "ai/states/defend_state.h"
#include "messages.h"
#include "physics/collider.h"

namespace pavouk {

namespace {
// The function-local static builds the name once, on first use.
const Name& killOperation() {
    static const Name name("odpocetKonce");
    return name;
}

bool countsKills(const Component& c) {
    return c.type().findOperation(killOperation()) != nullptr;
}

Component* killCounterOn(const SceneObject& object) {
    for (const auto& c : object.components())
        if (countsKills(*c)) return c.get();
    return nullptr;
}
}  // namespace

void ExampleGotHitComponent::describe(TypeBuilder<ExampleGotHitComponent>& t) {
    t.field("projectileDamage", &ExampleGotHitComponent::projectileDamage)
        .field("fsm", &ExampleGotHitComponent::fsm)
        .field("dead", &ExampleGotHitComponent::dead)
        .field("control", &ExampleGotHitComponent::control)
        .operation(msg::Damage, &ExampleGotHitComponent::Damage)
        .operation("deadCheck", &ExampleGotHitComponent::deadCheck)
        .operation(msg::OnStartDefending, &ExampleGotHitComponent::OnStartDefending)
        .operation(msg::OnStopDefending, &ExampleGotHitComponent::OnStopDefending);
}

void ExampleGotHitComponent::awake() {
    if (!fsm) fsm = getComponent<AIBehaviors>();
}

void ExampleGotHitComponent::start() {
    findControl();
}

bool ExampleGotHitComponent::findControl() {
    // A control set in the scene or found earlier is kept if it has the operation; otherwise the
    // search runs again.
    if (Component* c = control.get(); c && countsKills(*c)) return true;
    // A scene that names the player's object gets its first component, which need not be the
    // controller: look for the kill counter on that object, else on the player.
    Component* found = nullptr;
    if (Component* c = control.get()) found = killCounterOn(c->object());
    if (!found)
        if (SceneObject* player = world().findWithTag("Player")) found = killCounterOn(*player);
    // A failed search clears control, so a component without the operation is not kept.
    control = found;
    if (found) hadControl_ = true;
    return found != nullptr;
}

void ExampleGotHitComponent::Damage(float dmg) {
    if (AIBehaviors* machine = fsm.get()) {
        machine->GotHit(dmg);
    } else if (!warnedMachine_) {
        world().log().error("ExampleGotHitComponent on \"", object().name(),
                            "\": no AIBehaviors; hits do nothing");
        warnedMachine_ = true;
    }
    cancelInvoke("deadCheck");
    // Hits at 0 and 0.4 seconds leave a single check, at 1.4.
    invoke("deadCheck", 1);
    reportDeath();
}

void ExampleGotHitComponent::deadCheck() {
    reportDeath();
}

void ExampleGotHitComponent::reportDeath() {
    if (dead) return;
    const AIBehaviors* machine = fsm.get();
    const BaseState* state = machine ? machine->current() : nullptr;
    // A missing machine, or one with no current state, counts as not dead.
    if (!state || state->name != "Dead") return;
    // Set before the counter is looked up, so the death is handled once even if no counter is
    // found then.
    dead = true;
    // The player may have been spawned after this enemy started.
    if (findControl()) {
        sendToComponent(*control.get(), killOperation(), Arg(), true);
    } else if (hadControl_) {
        // The player died first (the body is gone): a lost level has no kills left to count.
    } else if (!warnedControl_) {
        world().log().error("ExampleGotHitComponent on \"", object().name(),
                            "\": no object tagged \"Player\" with odpocetKonce; the kill is not counted");
        warnedControl_ = true;
    }
}

void ExampleGotHitComponent::OnStartDefending(DefendState* state) {
    (void)state;
}

void ExampleGotHitComponent::OnStopDefending(DefendState* state) {
    (void)state;
}

void ExampleGotHitComponent::onTriggerEnter(Collider& other) {
    // The marker must be on the touching collider's own object; other colliders are ignored.
    if (!other.object().getComponent<ProjectileCollider>()) return;
    if (AIBehaviors* machine = fsm.get()) machine->GotHit(projectileDamage);
}

}  // namespace pavouk
