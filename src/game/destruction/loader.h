#pragma once
// The game's resources: effect objects found by path under content/resources/Prefabs/.

#include <string_view>

#include "core/math.h"

namespace pavouk {

class SceneObject;
class World;

class Loader {
public:
    /// Spawns a copy of the resource "Prefabs/" + `path` at the resource's own placement, named after
    /// the part of `path` after its first "/" ("Effects/Dust" gives "Dust"); nullptr when there is no
    /// such resource or the world has no template library.
    static SceneObject* LoadGameObject(World& world, std::string_view path);
    /// As above, placed and sized before it is switched on, so that what it does on being switched on
    /// (a burst of particles, a sound) happens where it belongs and not at the resource's placement.
    static SceneObject* LoadGameObject(World& world, std::string_view path, const Vec3& position,
                                       const Quat& rotation, const Vec3& scale = Vec3(1));
};

}  // namespace pavouk
