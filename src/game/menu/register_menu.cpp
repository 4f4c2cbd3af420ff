/*
 * Hands the menu's component classes to the registry it is given, in one call that keeps no state
 * of its own. A new menu component needs its own line here before scene files can use it.
 */
#include "menu/register_menu.h"

#include "core/type_info.h"
#include "menu/game_manager.h"
#include "menu/items_manager.h"
#include "menu/loading.h"
#include "menu/menu_creature.h"
#include "menu/menu_navigator.h"
#include "menu/menu_readout.h"
#include "menu/selector_editor.h"
#include "menu/selector_manager.h"
#include "menu/shop_opener.h"
#include "menu/weapon_shelf.h"

namespace pavouk {

void registerMenuTypes(TypeRegistry& types) {
    types.add<Loading>();
    types.add<GameManager>();
    types.add<ItemsManager>();
    types.add<WeaponShelf>();
    types.add<MenuReadout>();
    types.add<MenuNavigator>();
    types.add<MenuCreature>();
    types.add<SelectorEditor>();
    types.add<SelectorManager>();
    types.add<ShopOpener>();
}

}  // namespace pavouk
