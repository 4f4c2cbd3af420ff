/*
 * Adds the components of the options panels, the rebinding screen and the scene's sounds and music
 * to the type registry it is given.
 */
#include "options/register_options.h"

#include "core/type_info.h"
#include "options/option_controls.h"
#include "options/rebinding_screen.h"
#include "options/ui_sounds.h"

namespace pavouk {

void registerOptionsTypes(TypeRegistry& types) {
    types.add<OptionSlider>();
    types.add<OptionChoice>();
    types.add<OptionsTabs>();
    types.add<OptionsApplier>();
    types.add<KeyRebinding>();
    types.add<UiSounds>();
    types.add<SceneMusic>();
}

}  // namespace pavouk
