/*
 * Adds the weapon components to a TypeRegistry, from the selector and the ray firer through the
 * gun and melee kinds to the explosives.
 */
#include "weapons/register_weapons.h"

#include "core/type_info.h"
#include "weapons/bolt.h"
#include "weapons/flamethrower.h"
#include "weapons/generic_shooter.h"
#include "weapons/grenade.h"
#include "weapons/machine_gun.h"
#include "weapons/melee.h"
#include "weapons/minigun.h"
#include "weapons/projectile_launcher.h"
#include "weapons/pulser.h"
#include "weapons/raycast_fire.h"
#include "weapons/revolver.h"
#include "weapons/rocket.h"
#include "weapons/rpg.h"
#include "weapons/shotgun.h"
#include "weapons/slugger.h"
#include "weapons/sniper.h"
#include "weapons/throw_grenade.h"
#include "weapons/weapon_root.h"
#include "weapons/weapon_selector.h"

namespace pavouk {

// Each kind listed by weaponKinds() in weapon_catalogue.cpp has its add here, so a new shop kind
// needs an entry in both places: the catalogue checks names against its own list and does not ask
// this registry.
void registerWeaponTypes(TypeRegistry& types) {
    types.add<weaponselector>();
    types.add<raycastfire>();
    types.add<machinegun>();
    types.add<genericShooter>();
    // The further kinds of the shop's weapons.
    types.add<shotgun>();
    types.add<revolver>();
    types.add<minigun>();
    types.add<sniper>();
    types.add<crossbow>();
    types.add<slugger>();
    types.add<Thumper>();
    types.add<pulser>();
    types.add<flamethrower>();
    types.add<knife>();
    types.add<baseballbat>();
    types.add<chainsaw>();
    types.add<bolt>();
    types.add<WeaponRoot>();
    // The explosives: the launcher, its rocket, the thrower and its grenade.
    types.add<RPG>();
    types.add<rocket>();
    types.add<throwgrenade>();
    types.add<grenade>();
}

}  // namespace pavouk
