/*
 * Passes each blow to the ray firer as a message and holds the ammunition counts and the readout
 * at zero.
 */
#include "weapons/melee.h"

#include "weapons/weapon_selector.h"

namespace pavouk {

MeleeWeapon::MeleeWeapon() {
    ammo = 0;
    currentammo = 0;
    ammoToReload = 0;
    ammoToReloadStatic = 0;
    recoil = 0;
}

void MeleeWeapon::launch() {
    // Without a ray firer the blow has no effect.
    if (SceneObject* rays = rayfirer.get()) rays->sendMessage(msg::fireMelee);
}

void MeleeWeapon::writeAmmo(weaponselector& sel) {
    sel.currentammo = 0;
    sel.totalammo = 0;
}

}  // namespace pavouk
