#pragma once
// The OpenGL 3.3 backend (internal to the render module).

#include <memory>
#include <string>

#include "render/render_frame.h"

namespace pavouk {

class Content;
class Log;
class Window;

/// A backend drawing into `window`'s context; null (with `error` set) when the shaders cannot be
/// built on this driver.
[[nodiscard]] std::unique_ptr<RenderBackend> makeGlBackend(Window& window, const Content* content, Log& log,
                                                           std::string& error);

}  // namespace pavouk
