#pragma once
// --debug-draw: colliders, triggers, the navigation mesh and agent paths, drawn over every frame,
// plus whatever the game's own views add (lines and text labels at world points).

#include <functional>
#include <vector>

#include "core/service.h"
#include "render/debug_shapes.h"

namespace pavouk {

class DebugDraw : public Service {
public:
    /// Adds this frame's shapes of one view; called at the end of every frame.
    using View = std::function<void(World& world, DebugShapes& out)>;

    /// Adds a view drawn after the engine's own (the game registers the enemies' view).
    void addView(View view) { views_.push_back(std::move(view)); }
    /// Runs every added view into one list of this frame's extra shapes.
    const DebugShapes& collect(World& world);

    /// Hands this frame's shapes to the renderer, which draws them in the next frame; labels are
    /// projected by the main camera and drawn by the UI.
    void endFrame(World& world) override;

private:
    std::vector<View> views_;
    DebugShapes shapes_;  // reused between frames
};

}  // namespace pavouk
