/*
 * Passes its own penetration count to the ray firer at each readying; without a ray firer nothing
 * is set.
 */
#include "weapons/slugger.h"

#include "weapons/raycast_fire.h"

namespace pavouk {

void slugger::describe(TypeBuilder<slugger>& t) {
    t.base<Firearm>().field("penetration", &slugger::penetration);
}

slugger::slugger() {
    currentammo = 5;
    ammoToReload = 5;
    ammoToReloadStatic = 5;
}

void slugger::readyParts() {
    if (raycastfire* r = rays()) r->penetration = penetration;
}

}  // namespace pavouk
