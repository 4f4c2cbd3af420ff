#pragma once
// Lines and text labels at world points that a debug view adds for one frame, gathered from
// whoever draws them (the game's views too) and handed to the renderer and the UI.

#include <string>
#include <vector>

#include "core/math.h"

namespace pavouk {

/// A text centred on a world point.
struct DebugLabel {
    Vec3 position{0};
    std::string text;
    Vec4 colour{1};
};

/// One frame's extra shapes. Cleared, not freed, between frames.
struct DebugShapes {
    struct Line {
        Vec3 from{0};
        Vec3 to{0};
        Vec4 colour{1};
    };
    std::vector<Line> lines;
    std::vector<DebugLabel> labels;

    void line(const Vec3& from, const Vec3& to, const Vec4& colour) { lines.push_back({from, to, colour}); }
    void label(const Vec3& position, std::string text, const Vec4& colour) {
        labels.push_back({position, std::move(text), colour});
    }
    void clear() {
        lines.clear();
        labels.clear();
    }
};

}  // namespace pavouk
