/*
 * Fills one registry by passing it to the registration function of each game area in turn, from
 * menu to options; a further area needs its header and its own call here.
 */
#include "game_types.h"

#include "ads/register_ads.h"
#include "ai/register_ai.h"
#include "core/type_info.h"
#include "destruction/register_destruction.h"
#include "menu/register_menu.h"
#include "options/register_options.h"
#include "player/register_player.h"
#include "utilities/register_utilities.h"
#include "weapons/register_weapons.h"

namespace pavouk {

void registerGameTypes(TypeRegistry& types) {
    registerMenuTypes(types);
    registerPlayerTypes(types);
    registerWeaponTypes(types);
    registerDestructionTypes(types);
    registerAiTypes(types);
    registerUtilityTypes(types);
    registerAdsTypes(types);
    registerOptionsTypes(types);
}

}  // namespace pavouk
