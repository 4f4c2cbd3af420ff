#pragma once
// The record an attack state sends with its attack message.

#include "core/world.h"

namespace pavouk {

class AIBehaviors;
class AttackState;

struct AttackData {
    AIBehaviors* fsm = nullptr;
    AttackState* attackState = nullptr;
    /// May be missing: an attack with nobody in reach still goes out.
    ObjectRef target;

    /// The attack state's attackDamage.
    [[nodiscard]] float damage() const;
};

}  // namespace pavouk
