#pragma once
// The enemies' part of --debug-draw: over each machine the name of its current state, its sight
// cone and a line to where it is going.

#include "core/math.h"
#include "render/debug_shapes.h"

namespace pavouk {

class World;

inline const Vec4 kAiStateLabelColour{1, 0.9f, 0.2f, 1};
inline const Vec4 kAiSightColour{0.3f, 0.9f, 1, 1};
inline const Vec4 kAiDestinationColour{1, 0.3f, 0.9f, 1};

/// Adds the shapes of every active enemy machine of `world` to `out`.
void drawAiDebugShapes(World& world, DebugShapes& out);

}  // namespace pavouk
