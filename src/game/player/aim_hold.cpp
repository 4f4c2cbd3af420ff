#include "player/aim_hold.h"

#include "input/input_service.h"
#include "weapons/firearm.h"
#include "weapons/weapon_selector.h"

namespace pavouk {

void AimHold::update() {
    const InputService* input = world().service<InputService>();
    const weaponselector* selector = getComponent<weaponselector>();
    if (!input || !selector) return;
    SceneObject* held = selector->weaponAt(selector->currentWeapon);
    if (!held || !held->activeInHierarchy()) return;
    Firearm* weapon = held->getComponent<Firearm>();
    if (!weapon) return;
    const bool wanted = input->getButton("Aim");
    if (weapon->aijm != wanted) weapon->aim1();
}

}  // namespace pavouk
