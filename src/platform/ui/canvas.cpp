/*
 * Computes a canvas's scale and keeps the canvas registered with the world's UI service while it
 * is enabled.
 */
#include "ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "ui/ui_service.h"

namespace pavouk {

float canvasScale(Vec2 screen, Vec2 reference, float match) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float m = std::clamp(match, 0.0f, 1.0f);
    const float logW = std::log2(screen.x / reference.x);
    const float logH = std::log2(screen.y / reference.y);
    // Blending in log space lets opposite ratios cancel: 2 and 0.5 give logs 1 and -1, so match
    // 0.5 yields scale 1, not the average 1.25.
    return std::exp2(logW + (logH - logW) * m);
}

void Canvas::onEnable() {
    if (UiService* ui = world().service<UiService>())
        ui->addCanvas(*this);
    else
        world().log().warning("UI: canvas '", object().name(),
                              "' has no UI service in its world and is not drawn");
}

void Canvas::onDisable() {
    if (UiService* ui = world().service<UiService>()) ui->removeCanvas(*this);
}

}  // namespace pavouk
