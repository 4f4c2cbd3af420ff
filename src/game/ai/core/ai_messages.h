#pragma once
// The messages of the enemy state machine. The animation request and the attack message go by the
// names set on the machine and the attack states ("OnAnimationState", "MeleeAttack"); these
// declarations fix their payloads.

#include "core/world.h"

namespace pavouk {

class AIAnimationState;
struct AttackData;

namespace msg {
/// An animation record for the animation bridge; the record lives while the call runs.
inline const Message<AIAnimationState*> OnAnimationState{"OnAnimationState"};
/// One attack of an attack state, to its attack receiver.
inline const Message<AttackData> MeleeAttack{"MeleeAttack"};
inline const Message<AttackData> RangedAttack{"RangedAttack"};
/// The get-help state asks its own object for help; any component may answer.
inline const Message<void> OnGetHelp{"OnGetHelp"};
/// The jamming detector asks the patrol state on its object for the next point.
inline const Message<void> GetNextPatrolPoint{"GetNextPatrolPoint"};
}  // namespace msg

/// Calls the operation `operation` of one component with `arg`. False when the component has no such
/// operation or the argument does not fit; then, if `required`, an error naming both is logged.
bool sendToComponent(Component& target, Name operation, const Arg& arg, bool required);

}  // namespace pavouk
