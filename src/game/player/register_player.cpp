/*
 * Enters the player's component types in the type registry, from which scene files can name them.
 */
#include "player/register_player.h"

#include "core/type_info.h"
#include "player/aim_hold.h"
#include "player/ammo.h"
#include "player/arscript.h"
#include "player/camerarotate.h"
#include "player/danger_captions.h"
#include "player/gameover.h"
#include "player/hpscript.h"
#include "player/hud_look.h"
#include "player/ladder.h"
#include "player/player_options.h"
#include "player/playercontroller.h"
#include "player/playerrotate.h"
#include "player/touch_layout.h"
#include "player/touch_ui.h"

namespace pavouk {

// The registry is filled in place and stays the caller's. A new player component needs its header
// included above as well as its own line here, since each type is passed as a template argument
// and supplies its own description.
void registerPlayerTypes(TypeRegistry& types) {
    types.add<playercontroller>();
    types.add<playerrotate>();
    types.add<camerarotate>();
    types.add<Ladder>();
    types.add<GameOver>();
    types.add<HPScript>();
    types.add<ARScript>();
    types.add<Ammo>();
    types.add<AimHold>();
    types.add<TouchUi>();
    types.add<TouchLayout>();
    types.add<PlayerOptions>();
    types.add<HudLook>();
    types.add<DangerCaptions>();
}

}  // namespace pavouk
