/*
 * Replaces one material at creation, then alternates two clips on a timer in game time. Enabling
 * restarts the cycle in the idle state with a fresh random pause; `update` flips the state when
 * the time is reached and sets the next change.
 */
#include "menu/menu_creature.h"

#include <algorithm>

#include "anim/animation.h"
#include "render/renderer.h"

namespace pavouk {

void MenuCreature::awake() {
    if (skin.empty()) return;
    for (Renderer* r : object().getComponentsInChildren<Renderer>(true))
        if (r->sharedMaterial() == baseSkin) r->setMaterial(skin);
}

void MenuCreature::onEnable() {
    displaying_ = false;
    // Ordering the bounds lets swapped fields work: 9 and 4 still draw from 4 to 9.
    nextChange_ = world().time().time +
                  world().random().range(std::min(minPause, maxPause), std::max(minPause, maxPause));
}

void MenuCreature::update() {
    if (world().time().time < nextChange_) return;
    Animation* anim = getComponent<Animation>();
    if (!anim) {
        world().log().warning("MenuCreature on \"", object().name(), "\": no Animation to play");
        // Switching itself off keeps the warning from repeating each frame.
        setEnabled(false);
        return;
    }
    displaying_ = !displaying_;
    anim->crossFade(displaying_ ? displayClip : idleClip, 0.3f);
    nextChange_ = world().time().time + (displaying_ ? displayTime
                                                     : world().random().range(std::min(minPause, maxPause),
                                                                              std::max(minPause, maxPause)));
}

}  // namespace pavouk
