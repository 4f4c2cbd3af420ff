/*
 * Tests the player's health before spending the box: with a maximum of 1000, 1999 passes and
 * becomes 2499.
 */
#include "player/hpscript.h"

#include "player/pickup_box.h"
#include "player/playercontroller.h"

namespace pavouk {

void HPScript::onTriggerEnter(Collider& other) {
    if (pouzito) return;
    playercontroller* p = playerEntering(*this, other);
    if (!p || !(p->hitpoints < 2 * p->maxhitpoints)) return;
    p->hitpoints += kGain;
    consumeBox(*this);
    pouzito = true;
}

}  // namespace pavouk
