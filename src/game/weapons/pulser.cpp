/*
 * Refills its magazine over time instead of by a reload: kindStep() builds up charge and turns it
 * into rounds, and each shot restarts the delay before that.
 */
#include "weapons/pulser.h"

namespace pavouk {

void pulser::describe(TypeBuilder<pulser>& t) {
    t.base<Firearm>()
        .field("rechargeDelay", &pulser::rechargeDelay)
        .field("rechargeRate", &pulser::rechargeRate)
        .field("trickleRate", &pulser::trickleRate)
        .field("charge", &pulser::charge);
}

pulser::pulser() {
    currentammo = 30;
    ammoToReload = 30;
    ammoToReloadStatic = 30;
}

void pulser::kindStep(float dt) {
    sinceShot_ += dt;
    if (sinceShot_ < rechargeDelay || currentammo >= ammoToReloadStatic) {
        // Part of a round is dropped here, so none is carried over.
        charge = 0;
        return;
    }
    charge += dt * (ammo > 0 ? rechargeRate : trickleRate);
    // A long step can yield several rounds: a charge of 2.4 gives two and keeps 0.4. The reserve
    // pays while it lasts; after that rounds still come, at `trickleRate`.
    while (charge >= 1 && currentammo < ammoToReloadStatic) {
        charge -= 1;
        ++currentammo;
        if (ammo > 0) --ammo;
    }
}

void pulser::handleEmptyMagazine() {
    // An empty cell is not dry: the charge comes back by itself.
    canreload = true;
}

void pulser::trigger(bool pulled, float dt) {
    // An empty cell acts like a released trigger.
    Firearm::trigger(pulled && currentammo > 0, dt);
}

void pulser::spendRound() {
    --currentammo;
    sinceShot_ = 0;
    charge = 0;
}

}  // namespace pavouk
