/*
 * Adds the armour before consuming the box, then sets the flag so that contacts during its last
 * second add nothing.
 */
#include "player/arscript.h"

#include "player/pickup_box.h"
#include "player/playercontroller.h"

namespace pavouk {

void ARScript::onTriggerEnter(Collider& other) {
    if (pouzito) return;
    playercontroller* p = playerEntering(*this, other);
    if (!p || !(p->ARpoints < p->MaxARpoints)) return;
    p->ARpoints += kGain;
    p->armorText();
    consumeBox(*this);
    pouzito = true;
}

}  // namespace pavouk
