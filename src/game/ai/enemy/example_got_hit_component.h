#pragma once
// An enemy's hit receiver: weapon damage ("Damage") and projectile touches reach the enemy's machine
// as hits, and the enemy's death is reported once to the player's kill count (odpocetKonce).
//
// The machine enters its dead state through a health trigger in its next frame, so the check right
// after a hit normally misses the death that hit caused; "deadCheck", one second after the last hit,
// reports it.

#include <string_view>

#include "core/world.h"

namespace pavouk {

class AIBehaviors;
class DefendState;
class Collider;

class ExampleGotHitComponent : public Component {
public:
    static constexpr std::string_view kTypeName = "ExampleGotHitComponent";
    static void describe(TypeBuilder<ExampleGotHitComponent>& t);

    /// Damage taken from a touching projectile.
    float projectileDamage = 10;
    /// The enemy's machine; the one on this object when not set.
    Ref<AIBehaviors> fsm;
    /// Set once the death has been reported.
    bool dead = false;
    /// The player's component that counts kills: the first component with an "odpocetKonce"
    /// operation on the object tagged "Player" (the player's controller), found at start. It is
    /// called by operation name so that the enemies do not depend on the player's code.
    Ref<Component> control;

    void Damage(float dmg);
    void deadCheck();
    /// The defend state's messages: accepted, nothing to do.
    void OnStartDefending(DefendState* state);
    void OnStopDefending(DefendState* state);

    void awake() override;
    void start() override;
    void onTriggerEnter(Collider& other) override;

private:
    /// Reports the death once the machine is in the state named "Dead".
    void reportDeath();
    /// Points `control` at the kill counter; false when there is none.
    bool findControl();

    bool warnedMachine_ = false;
    bool warnedControl_ = false;
    bool hadControl_ = false;  // the kill counter was found once: its loss is the player's death
};

}  // namespace pavouk
