#pragma once
// Puts the stored options into effect wherever the world has what they change: the mixer's volumes,
// the mouse and stick look, the display, and the player's view, touch controls and HUD in a level.
// Called at each scene's start (OptionsApplier) and after every change in the options panels; doing
// it twice changes nothing.

namespace pavouk {

class World;

/// Everything but full screen and vsync, which follow the command line at start (applyDisplayOptions).
void applyStoredOptions(World& world);
/// Full screen and vsync as stored; a key the player never set leaves the display as it is.
void applyDisplayOptions(World& world);
/// Full screen as stored (the player's choice); never set: the display stays as it is.
void applyFullscreenOption(World& world);
/// Vsync as stored; never set: the display stays as it is.
void applyVsyncOption(World& world);

}  // namespace pavouk
