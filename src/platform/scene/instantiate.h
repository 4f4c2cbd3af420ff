#pragma once
// Turns checked scene data into scene objects of a world.

#include <optional>
#include <vector>

namespace pavouk {

class World;
class SceneObject;
struct SceneData;

/// Makes every object and component of `data` and fills the fields, without running any hook.
/// On failure (a component reference that finds no fitting component) logs why, leaves nothing in
/// the world and returns nothing. The caller activates the roots or makes them prototypes.
std::optional<std::vector<SceneObject*>> constructScene(World& world, const SceneData& data);

}  // namespace pavouk
