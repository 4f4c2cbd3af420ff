#include "app/window_input.h"

#include <memory>

#include "input/input_service.h"
#include "input/sdl_input.h"
#include "render/render_service.h"
#include "render/sdl_events.h"

namespace pavouk {

void connectWindowInput(RenderService& render, InputService& input, Log& log) {
    SdlEventHub* events = render.events();
    if (!events) return;
    auto& sdl = static_cast<SdlInput&>(input.addSource(std::make_unique<SdlInput>(log)));
    // The input service owns the source and outlives nothing the renderer holds: both live as long as
    // the world, and the renderer (added first) is destroyed last.
    events->addListener([&sdl](const SDL_Event& e) { sdl.handleEvent(e); });
}

}  // namespace pavouk
