/*
 * Drives the held weapon's aiming from the Aim button, in either hold or toggle fashion. Each
 * update finds the selector's current weapon and asks holding() which fashion applies: the stored
 * choice, or else the last input device.
 */
#include "player/aim_hold.h"

#include "input/input_service.h"
#include "shared/stored_keys.h"
#include "store/settings.h"
#include "weapons/firearm.h"
#include "weapons/weapon_selector.h"

namespace pavouk {

namespace {
constexpr int kHold = 1;
constexpr int kToggle = 2;
}  // namespace

bool AimHold::holding() const {
    const Settings* settings = world().service<Settings>();
    const int stored = settings ? settings->getInt(kHoldToAim) : 0;
    if (stored == kHold) return true;
    if (stored == kToggle) return false;
    const InputService* input = world().service<InputService>();
    // Without a stored choice, touch gets toggle and everything else hold, also when there is no
    // input service.
    return !(input && input->lastDevice() == InputDevice::Touch);
}

void AimHold::HoldToAim(bool value) {
    if (Settings* settings = world().service<Settings>())
        settings->setInt(kHoldToAim, value ? kHold : kToggle);
}

void AimHold::update() {
    const InputService* input = world().service<InputService>();
    const weaponselector* selector = getComponent<weaponselector>();
    if (!input || !selector) return;
    SceneObject* held = selector->weaponAt(selector->currentWeapon);
    if (!held || !held->activeInHierarchy()) return;
    Firearm* weapon = held->getComponent<Firearm>();
    if (!weapon) return;
    if (holding()) {
        // Comparing states instead of waiting for a press also covers a weapon switched to while
        // the button is down.
        if (weapon->aijm != input->getButton("Aim")) weapon->aim1();
    } else if (input->getButtonDown("Aim")) {
        weapon->aim1();
    }
}

}  // namespace pavouk
