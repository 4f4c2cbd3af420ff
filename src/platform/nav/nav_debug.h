#pragma once
// Line segments for the renderer's debug overlay: the navigation mesh, its links and agent paths.

#include "core/math.h"

namespace pavouk {

/// One coloured segment in world space.
struct DebugLine {
    Vec3 from{0};
    Vec3 to{0};
    Vec4 color{1};
};

/// What debugLines() draws.
struct NavDebugOptions {
    bool mesh = true;    ///< polygon edges: outer borders strong, inner edges faint
    bool links = true;   ///< off-mesh links as arcs
    bool paths = true;   ///< each agent's path from its position to its destination
    float lift = 0.05f;  ///< metres above the surface, so lines do not sink into the ground
};

}  // namespace pavouk
