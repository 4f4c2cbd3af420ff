/*
 * Draws a text label over a world point once per frame. The late update asks for the screen
 * position and hands it to the UI service, skipping the draw when either is unavailable.
 */
#include "utilities/station_label.h"

#include "core/world.h"
#include "render/camera.h"
#include "ui/ui_service.h"

namespace pavouk {

void StationLabel::describe(TypeBuilder<StationLabel>& t) {
    t.field("text", &StationLabel::text)
        .field("colour", &StationLabel::colour)
        .field("height", &StationLabel::height)
        .field("size", &StationLabel::size)
        .field("maxDistance", &StationLabel::maxDistance);
}

bool StationLabel::screenPosition(Vec2& out) const {
    const Camera* camera = Camera::main(world());
    if (!camera || text.empty()) return false;
    const Vec3 point = transform().position() + kUp * height;
    const Vec3 offset = point - camera->transform().position();
    // Compares squared lengths to avoid a square root: with maxDistance 40, an offset of 41 gives
    // 1681 > 1600 and is refused.
    if (glm::dot(offset, offset) > maxDistance * maxDistance) return false;
    const Vec3 screen = camera->worldToScreenPoint(point);
    // Written as a negation so that a NaN depth is refused too.
    if (!(screen.z > 0)) return false;  // behind the camera
    // The camera counts pixels from the bottom, the UI from the top.
    out = Vec2(screen.x, static_cast<float>(camera->screenHeight()) - screen.y);
    return true;
}

void StationLabel::lateUpdate() {
    UiService* ui = world().service<UiService>();
    Vec2 at;
    if (!ui || !screenPosition(at)) return;
    ui->drawScreenText(at, text, colour, size);
}

}  // namespace pavouk
