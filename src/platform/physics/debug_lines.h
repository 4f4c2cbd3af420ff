#pragma once
// Wireframe lines of the physics world for a debug overlay.

#include <utility>
#include <vector>

#include "core/math.h"

namespace pavouk {

/// Lines of one colour: each pair is one segment in world space.
struct DebugLineList {
    Vec4 colour{1};
    std::vector<std::pair<Vec3, Vec3>> lines;
};

}  // namespace pavouk
