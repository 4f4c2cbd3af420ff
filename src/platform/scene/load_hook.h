#pragma once
// Work a service does for a scene while it loads in the background (the navigation mesh build):
// prepare() runs on the loading thread with the parsed scene and must not touch the world; the
// preparation it returns is applied on the game thread when the scene activates.

#include <memory>

namespace pavouk {

class Content;
class Log;
class World;
struct SceneData;

class ScenePreparation {
public:
    virtual ~ScenePreparation() = default;
    /// On the game thread, after the scene's objects exist and before their start hooks run.
    virtual void apply(World& world) = 0;
};

class SceneLoadHook {
public:
    virtual ~SceneLoadHook() = default;
    /// On the loading thread (or the game thread for an immediate load). May return nullptr.
    virtual std::unique_ptr<ScenePreparation> prepare(const SceneData& scene, const Content& content,
                                                      Log& log) = 0;
};

}  // namespace pavouk
