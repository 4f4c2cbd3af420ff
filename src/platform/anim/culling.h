#pragma once
// Whether an animated model is on screen, for players that animate only while visible. The renderer
// answers; the animation module only asks. Without an answer everything counts as visible.

#include <functional>

namespace pavouk {

class SceneObject;

/// The renderer's answer, hung off the world as a service:
///     world.addService(std::make_unique<AnimationVisibility>(
///         [&renderer](const SceneObject& o) { return renderer.anyRendererVisible(o); }));
/// `isVisible(o)` is asked once per frame per culled player: true when a renderer at or below `o`
/// was visible in the last frame drawn.
class AnimationVisibility {
public:
    using Query = std::function<bool(const SceneObject&)>;
    explicit AnimationVisibility(Query query) : query_(std::move(query)) {}
    [[nodiscard]] bool isVisible(const SceneObject& object) const { return !query_ || query_(object); }

private:
    Query query_;
};

}  // namespace pavouk
