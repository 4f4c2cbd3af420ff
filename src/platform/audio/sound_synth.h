#pragma once
// Renders a sound recipe into a mono clip.

#include <string>

#include "audio/audio_clip.h"
#include "audio/sound_recipe.h"

namespace pavouk {

/// The recipe's samples, normalised so the loudest one is `recipe.peak` (a silent mix stays silent).
/// Deterministic: the same recipe gives the same samples.
[[nodiscard]] AudioClip renderSoundRecipe(const SoundRecipe& recipe, std::string name = {});

/// Seconds the rendered clip lasts: `duration`, or the end of the last layer's release plus the echo's tail.
[[nodiscard]] float recipeLength(const SoundRecipe& recipe);

}  // namespace pavouk
