/*
 * Cuts a rectangle down to the part a fill amount covers, holding one edge fixed.
 */
#include "ui/images.h"

#include <algorithm>

namespace pavouk {

UiRect Image::filledPart(const UiRect& rect) const {
    if (type != ImageType::Filled) return rect;
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    UiRect r = rect;
    if (fillMethod == FillMethod::Horizontal) {
        r.size.x = rect.size.x * f;
        // Keeps the right edge in place: x 10, width 200 at 0.25 gives x 160, width 50.
        if (fillOrigin == 1) r.min.x = rect.max().x - r.size.x;
    } else {
        r.size.y = rect.size.y * f;
        if (fillOrigin == 0) r.min.y = rect.max().y - r.size.y;  // from the bottom: screen y grows down
    }
    return r;
}

}  // namespace pavouk
