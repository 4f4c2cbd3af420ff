#pragma once
// An enemy's attack receiver: its attack state names "MeleeAttack" (a bite: "Damage" to the target
// and the stored "utok" flag that pauses the player's regeneration) or "RangedAttack" (a shot).

#include <string_view>

#include "ai/core/attack_data.h"
#include "core/world.h"

namespace pavouk {

class ExampleAttackComponent : public Component {
public:
    static constexpr std::string_view kTypeName = "ExampleAttackComponent";
    static void describe(TypeBuilder<ExampleAttackComponent>& t);

    /// The shot of the ranged attack; its copy needs an EnemyProjectile.
    TemplateRef projectileObject;
    /// Where shots leave from; turned toward the target before each shot.
    ObjectRef launchPointWeapon;

    /// One bite: "utok" goes to 1, the target (if any) gets "Damage", and "utok" returns to 0 two
    /// seconds after this enemy's last bite.
    void MeleeAttack(const AttackData& attackData);
    /// One shot at the target.
    void RangedAttack(const AttackData& attackData);
    /// Clears "utok".
    void NoAttack();

private:
    void storeUtok(int value);

    bool warnedSettings_ = false;
    bool warnedLaunchPoint_ = false;
    bool warnedProjectile_ = false;
};

}  // namespace pavouk
