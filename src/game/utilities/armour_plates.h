#pragma once
// Armour an enemy closes while it defends: the defend state's start message lowers the machine's
// damage multiplier to `defendingMultiplier`, its end message puts back what it was before.

#include <string_view>

#include "core/component.h"
#include "core/refs.h"
#include "core/type_info.h"

namespace pavouk {

class AIBehaviors;
class DefendState;

class ArmourPlates : public Component {
public:
    static constexpr std::string_view kTypeName = "ArmourPlates";
    static void describe(TypeBuilder<ArmourPlates>& t);

    /// Share of each hit's damage that gets through while defending.
    float defendingMultiplier = 0.25f;
    /// The enemy's machine; the one on this object when not set.
    Ref<AIBehaviors> fsm;
    /// True while the plates are closed.
    bool closed = false;

    void OnStartDefending(DefendState* state);
    void OnStopDefending(DefendState* state);

    void awake() override;

private:
    float openMultiplier_ = 1;
};

}  // namespace pavouk
