#include "weapons/register_weapons.h"

#include "core/type_info.h"
#include "weapons/generic_shooter.h"
#include "weapons/machine_gun.h"
#include "weapons/raycast_fire.h"
#include "weapons/weapon_root.h"
#include "weapons/weapon_selector.h"

namespace pavouk {

void registerWeaponTypes(TypeRegistry& types) {
    types.add<weaponselector>();
    types.add<raycastfire>();
    types.add<machinegun>();
    types.add<genericShooter>();
    types.add<WeaponRoot>();
}

}  // namespace pavouk
