/*
 * Resolves anchors against the parent's pixels, then adds the scaled size and position.
 */
#include "ui/rect_transform.h"

namespace pavouk {

UiRect RectTransform::placeIn(const UiRect& parent, float scale) const {
    const Vec2 aMin = parent.min + parent.size * anchorMin;
    const Vec2 aMax = parent.min + parent.size * anchorMax;
    UiRect r;
    r.size = (aMax - aMin) + sizeDelta * scale;
    const Vec2 reference = aMin + (aMax - aMin) * pivot;
    const Vec2 pivotAt = reference + anchoredPosition * scale;
    // Steps back from the pivot to the corner: pivot 0.5, width 100, pivot at x 640 gives 590.
    r.min = pivotAt - r.size * pivot;
    return r;
}

}  // namespace pavouk
