#pragma once
// The root of a UI tree: it covers the screen and scales everything below it from a reference
// resolution, so a layout made for 1280x720 keeps its proportions on a phone and on a monitor.
// Objects below a canvas are drawn in hierarchy order (later on top); canvases by `sortOrder`.

#include "core/world.h"

namespace pavouk {

/// The scale of a reference layout on a screen: the geometric blend of the width and height ratios,
/// `match` 0 following the width, 1 the height.
[[nodiscard]] float canvasScale(Vec2 screen, Vec2 reference, float match);

class Canvas : public Component {
public:
    static constexpr std::string_view kTypeName = "Canvas";
    static void describe(TypeBuilder<Canvas>& t) {
        t.field("referenceResolution", &Canvas::referenceResolution)
            .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
            .field("sortOrder", &Canvas::sortOrder);
    }

    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;

    [[nodiscard]] float scaleFor(Vec2 screen) const {
        return canvasScale(screen, referenceResolution, matchWidthOrHeight);
    }

    void onEnable() override;
    void onDisable() override;
};

}  // namespace pavouk
