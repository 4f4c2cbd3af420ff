/*
 * Registers renderers with the render service while enabled, and answers visibility by comparing
 * the frame last seen with the service's count.
 */
#include "render/renderer.h"

#include "core/world.h"
#include "render/render_service.h"

namespace pavouk {

void Renderer::describe(TypeBuilder<Renderer>& t) {
    t.field("material", &Renderer::material)
        .field("color", &Renderer::color)
        .field("castShadows", &Renderer::castShadows);
}

bool Renderer::isVisible() const {
    const auto* render = world().service<RenderService>();
    // Zero means never seen; without that test a new renderer would match a frame count still at
    // 0.
    return render && visibleFrame_ != 0 && visibleFrame_ == render->frameCount() && isActiveAndEnabled();
}

void Renderer::onEnable() {
    if (auto* render = world().service<RenderService>()) render->addRenderer(*this);
}

void Renderer::onDisable() {
    if (auto* render = world().service<RenderService>()) render->removeRenderer(*this);
}

}  // namespace pavouk
