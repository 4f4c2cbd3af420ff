/*
 * Gathers lines from physics, navigation and the added views at the end of a frame and passes them
 * to the renderer. A missing physics or navigation service drops just its own lines, while a
 * missing or headless renderer ends the pass before the views run. Labels come last because they
 * alone need a camera and the UI.
 */
#include "debug_draw.h"

#include "core/world.h"
#include "nav/nav_debug.h"
#include "nav/navigation_service.h"
#include "physics/debug_lines.h"
#include "physics/physics_world.h"
#include "render/camera.h"
#include "render/render_service.h"
#include "ui/ui_service.h"

namespace pavouk {

const DebugShapes& DebugDraw::collect(World& world) {
    // The list is a reused member, so the returned reference shows this frame's shapes only until
    // the next call.
    shapes_.clear();
    for (const View& view : views_) view(world, shapes_);
    return shapes_;
}

void DebugDraw::endFrame(World& world) {
    auto* render = world.service<RenderService>();
    if (!render || render->headless()) return;
    if (auto* physics = world.service<PhysicsWorld>())
        for (const DebugLineList& list : physics->debugLines()) render->drawLines(list.lines, list.colour);
    if (auto* nav = world.service<NavigationService>())
        for (const DebugLine& line : nav->debugLines()) render->drawLine(line.from, line.to, line.color);

    const DebugShapes& extra = collect(world);
    for (const DebugShapes::Line& line : extra.lines) render->drawLine(line.from, line.to, line.colour);
    Camera* camera = render->mainCamera();
    auto* ui = world.service<UiService>();
    if (!camera || !ui) return;
    // At a height of 720, a label with p.y = 100 is drawn at y = 620.
    const float height = static_cast<float>(render->height());
    for (const DebugLabel& label : extra.labels) {
        const Vec3 p = camera->worldToScreenPoint(label.position);
        if (p.z <= 0) continue;  // behind the camera
        // Camera pixels count up from the bottom, the UI's down from the top.
        ui->drawScreenText({p.x, height - p.y}, label.text, label.colour);
    }
}

}  // namespace pavouk
