/*
 * Carries out the attacks that reach an enemy as messages. A bite raises the stored flag, hurts
 * the target and schedules NoAttack, which lowers the flag through the same storeUtok. A shot
 * turns the launch point, spawns the projectile template there and hands it the attack data
 * through Launch. The warned flags belong to the component, so a lasting set-up problem is logged
 * once per enemy and not at every attack.
 */
#include "ai/enemy/example_attack_component.h"

#include <string>

#include "ai/core/ai_behaviors.h"
#include "ai/core/ai_messages.h"
#include "ai/enemy/enemy_projectile.h"
#include "ai/states/attack_state.h"
#include "messages.h"
#include "scene/templates.h"
#include "shared/stored_keys.h"
#include "store/settings.h"

namespace pavouk {

namespace {
/// Seconds after an enemy's last bite until "utok" is cleared.
constexpr float kUtokHold = 2;
}  // namespace

void ExampleAttackComponent::describe(TypeBuilder<ExampleAttackComponent>& t) {
    t.field("projectileObject", &ExampleAttackComponent::projectileObject)
        .field("launchPointWeapon", &ExampleAttackComponent::launchPointWeapon)
        .operation(msg::MeleeAttack, &ExampleAttackComponent::MeleeAttack)
        .operation(msg::RangedAttack, &ExampleAttackComponent::RangedAttack)
        .operation("NoAttack", &ExampleAttackComponent::NoAttack);
}

// The lookup's fallback is value + 1, which differs from value, so only a number really stored
// lets the write be skipped.
void ExampleAttackComponent::storeUtok(int value) {
    if (Settings* settings = world().service<Settings>()) {
        // A horde bites many times a second: rewrite the stored flag only when it changes.
        if (settings->hasKey(kUtok) && settings->getInt(kUtok, value + 1) == value) return;
        settings->setInt(kUtok, value);
    } else if (!warnedSettings_) {
        world().log().warning("ExampleAttackComponent on \"", object().name(),
                              "\": no stored settings; \"utok\" is not written");
        warnedSettings_ = true;
    }
}

void ExampleAttackComponent::MeleeAttack(const AttackData& attackData) {
    // Only this enemy's pending reset is moved; another enemy's still runs at its own time.
    cancelInvoke("NoAttack");
    // The flag is raised and its reset scheduled even when there is no target; only the damage
    // depends on one.
    storeUtok(1);
    if (SceneObject* target = attackData.target.get())
        target->sendMessage(msg::Damage, attackData.damage(), Receiver::Required);
    // With bites at 0 and 1.5 seconds the first reset, due at 2, is cancelled and the flag drops
    // at 3.5.
    invoke("NoAttack", kUtokHold);
}

void ExampleAttackComponent::NoAttack() {
    storeUtok(0);
}

void ExampleAttackComponent::RangedAttack(const AttackData& attackData) {
    SceneObject* target = attackData.target.get();
    if (!target) {
        // Name the enemy: the attack state usually sits on a child of it.
        std::string enemy = "?";
        // The state's parent gives the name if there is one, otherwise the state's own object; the
        // machine's object serves only when no state is given, and "?" stays when both are null.
        if (attackData.attackState) {
            const SceneObject& holder = attackData.attackState->object();
            enemy = holder.parent() ? holder.parent()->name() : holder.name();
        } else if (attackData.fsm) {
            enemy = attackData.fsm->object().name();
        }
        world().log().warning(
            "attackData.target is null, you may want to have a NoPlayerInSight trigger on the AI '", enemy,
            "'");
        return;
    }
    SceneObject* launch = launchPointWeapon.get();
    if (!launch) {
        if (!warnedLaunchPoint_)
            world().log().error("ExampleAttackComponent on \"", object().name(),
                                "\": launchPointWeapon is not set; no shot is fired");
        warnedLaunchPoint_ = true;
        return;
    }
    TemplateLibrary* templates = world().service<TemplateLibrary>();
    if (!templates || projectileObject.empty()) {
        if (!warnedProjectile_)
            world().log().error("ExampleAttackComponent on \"", object().name(),
                                "\": projectileObject is not set or cannot be spawned; no shot is fired");
        warnedProjectile_ = true;
        return;
    }
    Transform& point = launch->transform();
    // The launch point itself is turned and stays turned: the spawned shot takes over its rotation
    // and flies along the resulting forward axis.
    point.lookAt(target->transform().position());
    SceneObject* shot = templates->spawn(projectileObject, point.position(), point.rotation());
    if (!shot) return;  // the library has said why
    if (EnemyProjectile* projectile = shot->getComponentInChildren<EnemyProjectile>(true)) {
        // Must happen before the shot's first update, as Launch gives it its damage and the
        // shooter whose colliders it passes.
        projectile->Launch(attackData);
    } else if (!warnedProjectile_) {
        // Shares its flag with the missing-template error above, so only the first of the two to
        // occur is logged.
        world().log().error("ExampleAttackComponent on \"", object().name(), "\": projectileObject \"",
                            projectileObject.path, "\" has no EnemyProjectile; the shot does no harm");
        warnedProjectile_ = true;
    }
    const std::string stateName = attackData.attackState ? attackData.attackState->name : std::string("?");
    world().log().info("Attacked target '", target->name(), "' with attack state named '", stateName,
                       "' with damage ", attackData.damage());
}

}  // namespace pavouk
