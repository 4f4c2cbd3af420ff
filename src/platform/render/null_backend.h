#pragma once
// The backend of headless runs: frames are built (culling, visibility) but never drawn.

#include <memory>

#include "render/render_frame.h"

namespace pavouk {

class Log;

[[nodiscard]] std::unique_ptr<RenderBackend> makeNullBackend(Log& log);

}  // namespace pavouk
