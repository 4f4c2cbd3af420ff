#include "game_types.h"

#include "core/type_info.h"
#include "menu/loading.h"
#include "player/register_player.h"
#include "weapons/register_weapons.h"

namespace pavouk {

void registerGameTypes(TypeRegistry& types) {
    types.add<Loading>();
    registerPlayerTypes(types);
    registerWeaponTypes(types);
}

}  // namespace pavouk
