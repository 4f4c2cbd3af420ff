/*
 * Flattens the object trees of the active canvases into one list of screen rectangles, parent
 * before child and canvas after canvas, so that callers can draw it forwards and hit-test it
 * backwards.
 */
#include "ui/ui_layout.h"

#include <algorithm>

namespace pavouk {
namespace {

void walk(SceneObject& o, const UiRect& parent, float scale, std::vector<LaidOut>& out) {
    for (SceneObject* child : o.children()) {
        // A nested canvas is left out with all below it, because layoutCanvases() starts a
        // separate walk for it.
        if (!child->activeInHierarchy() || child->getComponent<Canvas>()) continue;
        const RectTransform* rt = child->getComponent<RectTransform>();
        const UiRect rect = rt ? rt->placeIn(parent, scale) : parent;
        out.push_back({child, rect, scale});
        walk(*child, rect, scale, out);
    }
}

}  // namespace

std::vector<LaidOut> layoutCanvases(const std::vector<Canvas*>& canvases, Vec2 screen) {
    std::vector<Canvas*> order;
    for (Canvas* c : canvases)
        if (c->isActiveAndEnabled()) order.push_back(c);
    // Stable, so canvases with equal sortOrder keep the order they came in.
    std::stable_sort(order.begin(), order.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<LaidOut> out;
    for (Canvas* c : order) {
        const float scale = c->scaleFor(screen);
        const UiRect root{{0, 0}, screen};
        out.push_back({&c->object(), root, scale});
        walk(c->object(), root, scale, out);
    }
    return out;
}

}  // namespace pavouk
