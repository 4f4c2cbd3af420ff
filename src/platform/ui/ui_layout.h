#pragma once
// Where every UI object is on the screen this frame: canvases in sort order, each walked depth first
// through its active objects, each object placed by its RectTransform inside its parent (an object
// without one fills its parent). A canvas below another canvas is laid out as a root of its own.

#include <vector>

#include "ui/canvas.h"
#include "ui/rect_transform.h"

namespace pavouk {

/// One placed object.
struct LaidOut {
    SceneObject* object;
    UiRect rect;
    float scale;  ///< its canvas's scale
};

/// The objects of `canvases` (active and enabled ones), in drawing order: later entries are on top.
[[nodiscard]] std::vector<LaidOut> layoutCanvases(const std::vector<Canvas*>& canvases, Vec2 screen);

}  // namespace pavouk
