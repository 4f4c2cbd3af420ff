/*
 * Records each weapon's own field of view and bob once, then works out every applied value from
 * that record instead of the live fields, so repeated changes do not compound.
 */
#include "player/player_options.h"

#include "render/camera.h"
#include "shared/options_table.h"
#include "shared/stored_keys.h"
#include "store/settings.h"
#include "weapons/firearm.h"
#include "weapons/weapon_root.h"

namespace pavouk {

void PlayerOptions::awake() {
    if (captured_) return;
    captured_ = true;
    for (Firearm* w : object().getComponentsInChildren<Firearm>(true))
        weapons_.push_back({w, w->normalFOV, w->aimFOV});
    for (WeaponRoot* r : object().getComponentsInChildren<WeaponRoot>(true))
        bobs_.push_back({r, r->normalbob, r->aimbob});
}

void PlayerOptions::start() {
    const Settings* settings = world().service<Settings>();
    apply(optionValue(settings, kFov), optionOn(settings, kHeadBob));
}

void PlayerOptions::apply(float fov, bool headBob) {
    // Guarantees the record exists before the first write; once captured_ is set, a later awake
    // cannot record values the options have already changed.
    awake();
    for (const WeaponFov& w : weapons_) {
        Firearm* weapon = w.weapon.get();
        if (!weapon) continue;
        weapon->normalFOV = fov;
        // An aim of 30 against a resting 60 becomes 45 at fov 90. A resting value of 0 gives no
        // ratio, so the recorded aim is used.
        weapon->aimFOV = w.normal > 0 ? w.aim * fov / w.normal : w.aim;
    }
    for (const Bob& b : bobs_) {
        WeaponRoot* root = b.root.get();
        if (!root) continue;
        root->normalbob = headBob ? b.normal : 0.0f;
        root->aimbob = headBob ? b.aim : 0.0f;
    }
    if (SceneObject* view = camera.get())
        if (Camera* cam = view->getComponent<Camera>()) cam->fieldOfView = fov;
}

}  // namespace pavouk
