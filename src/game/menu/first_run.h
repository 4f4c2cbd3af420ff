#pragma once
// First-run initialisation of the stored settings, run each time the main menu is created, and the
// experience level derived from them.

#include <string>

#include "shared/stored_keys.h"
#include "store/settings.h"

namespace pavouk {

/// Fills what a first run lacks: the progress keys when the marker "ad" is absent (coins 4000,
/// 1000 xp, items 0, 2 and 4 owned and in the slots, level 0), both look sensitivities (60) when "Xosa"
/// is absent, and always "ReklamaZacatek" 0. Each marker is written after the keys it guards, so a
/// run cut short in the middle is completed by the next one instead of leaving a half-made profile.
void initialiseStoredSettings(Settings& s);

/// The experience level of `xp` points: xp / 1000 truncated toward zero (0 for NaN, clamped to int).
int experienceLevel(float xp);

}  // namespace pavouk
