#pragma once
// The game's resources: effect objects found by path under content/resources/Prefabs/.

#include <string_view>

namespace pavouk {

class SceneObject;
class World;

class Loader {
public:
    /// Spawns a copy of the resource "Prefabs/" + `path` at the resource's own placement, named after
    /// the part of `path` after its first "/" ("Effects/Dust" gives "Dust"); nullptr when there is no
    /// such resource or the world has no template library.
    static SceneObject* LoadGameObject(World& world, std::string_view path);
};

}  // namespace pavouk
