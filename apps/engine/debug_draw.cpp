#include "debug_draw.h"

#include "core/world.h"
#include "nav/nav_debug.h"
#include "nav/navigation_service.h"
#include "physics/debug_lines.h"
#include "physics/physics_world.h"
#include "render/render_service.h"

namespace pavouk {

void DebugDraw::endFrame(World& world) {
    auto* render = world.service<RenderService>();
    if (!render || render->headless()) return;
    if (auto* physics = world.service<PhysicsWorld>())
        for (const DebugLineList& list : physics->debugLines()) render->drawLines(list.lines, list.colour);
    if (auto* nav = world.service<NavigationService>())
        for (const DebugLine& line : nav->debugLines()) render->drawLine(line.from, line.to, line.color);
}

}  // namespace pavouk
