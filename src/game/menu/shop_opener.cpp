/*
 * Opening hides the covered objects, pauses the menu's keys and activates the shop's root. The
 * shop reports nothing back: lateUpdate polls the root and undoes those steps once it is inactive.
 * open_ and hidden_ carry the state between the two halves.
 */
#include "menu/shop_opener.h"

#include "menu/game_manager.h"
#include "menu/menu_navigator.h"

namespace pavouk {

void ShopOpener::open() {
    SceneObject* root = shop.get();
    if (!root) {
        world().log().error("ShopOpener on \"", object().name(), "\": shop is not set; the shop cannot open");
        return;
    }
    // A second call while open must stop here, or clearing hidden_ would lose what has to be shown
    // again.
    if (open_ || root->activeSelf()) return;
    hidden_.clear();
    for (const ObjectRef& ref : hide)
        if (SceneObject* o = ref.get(); o && o->activeSelf()) {
            o->setActive(false);
            hidden_.push_back(ref);
        }
    // The shop toggles the creatures back on when it closes.
    if (GameManager* m = menu.get()) m->vypniDino();
    if (MenuNavigator* n = navigator.get()) n->setEnabled(false);
    open_ = true;
    root->setActive(true);
}

void ShopOpener::openFirst() {
    // The slot is chosen before open() activates the shop.
    if (GameManager* m = menu.get()) m->jedna();
    open();
}
void ShopOpener::openSecond() {
    if (GameManager* m = menu.get()) m->dva();
    open();
}
void ShopOpener::openThird() {
    if (GameManager* m = menu.get()) m->tri();
    open();
}

void ShopOpener::lateUpdate() {
    if (!open_) return;
    if (const SceneObject* root = shop.get(); root && root->activeSelf()) return;
    open_ = false;
    for (const ObjectRef& ref : hidden_)
        if (SceneObject* o = ref.get()) o->setActive(true);
    hidden_.clear();
    if (MenuNavigator* n = navigator.get()) n->setEnabled(true);
}

}  // namespace pavouk
