/*
 * Compares the menu's values and the stored slot numbers with the copies from the last write, and
 * sets a label's text only where they differ. A missing label leaves its copy alone, so it is
 * filled once it exists.
 */
#include "menu/menu_readout.h"

#include "menu/game_manager.h"
#include "menu/items_manager.h"
#include "shared/stored_keys.h"
#include "store/settings.h"
#include "ui/text_label.h"

namespace pavouk {

void MenuReadout::update() {
    const GameManager* m = menu.get();
    if (m) {
        if (Text* t = coins.get(); t && m->Coins != shownCoins_) {
            shownCoins_ = m->Coins;
            t->text = cat("$", m->Coins);
        }
        if (Text* t = level.get(); t && m->Level != shownLevel_) {
            shownLevel_ = m->Level;
            t->text = cat("LVL ", m->Level);
        }
    }
    const Settings* s = world().service<Settings>();
    if (!s) return;
    const std::string_view keys[3] = {kFirstWeapon, kSecondWeapon, kThirdWeapon};
    for (std::size_t i = 0; i < 3 && i < slots.size(); ++i) {
        const int item = s->getInt(keys[i]);
        Text* t = slots[i].get();
        // The copies start at -2, so a slot that stores -1 still differs on the first frame and
        // gets its "-".
        if (!t || item == shownSlots_[i]) continue;
        shownSlots_[i] = item;
        const ItemsManager* shopItem = m && item >= 0 && item < static_cast<int>(m->zbrane.size())
                                           ? m->zbrane[static_cast<std::size_t>(item)].get()
                                           : nullptr;
        t->text = shopItem ? shopItem->object().name() : "-";
    }
}

}  // namespace pavouk
