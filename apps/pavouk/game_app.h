#pragma once
// Assembles the engine's services around one world and runs the game's frame loop.

#include "options.h"

namespace pavouk {

/// Runs the game; returns the process exit status.
int runGame(const Options& options);

}  // namespace pavouk
