/*
 * Adds the component types for blasts, timed removal, buildings and cars to the given registry; a
 * further type needs its header and its own add call here.
 */
#include "destruction/register_destruction.h"

#include "core/type_info.h"
#include "destruction/destrukce_domu.h"
#include "destruction/explosion_damage.h"
#include "destruction/explosion_force.h"
#include "destruction/exploze_auta.h"
#include "destruction/timed_destroy.h"

namespace pavouk {

void registerDestructionTypes(TypeRegistry& types) {
    types.add<explosionForce>();
    types.add<ExplosionDamage>();
    types.add<shell>();
    types.add<Time_destroy>();
    types.add<Destrukce_domu>();
    types.add<explozeAuta>();
}

}  // namespace pavouk
