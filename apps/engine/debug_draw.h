#pragma once
// --debug-draw: colliders, triggers, the navigation mesh and agent paths, drawn over every frame.

#include "core/service.h"

namespace pavouk {

class DebugDraw : public Service {
public:
    /// Hands this frame's shapes to the renderer, which draws them in the next frame.
    void endFrame(World& world) override;
};

}  // namespace pavouk
