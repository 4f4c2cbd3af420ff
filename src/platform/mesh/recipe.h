#pragma once
// Mesh recipes: JSON files under content/meshes/ that build a mesh from primitives, each placed,
// coloured and optionally faceted, merged into one triangle list.
//
//   { "parts": [
//       { "shape": "box", "size": [2, 1, 1], "position": [0, 0.5, 0], "rotation": [0, 45, 0],
//         "scale": 1, "color": [0.8, 0.3, 0.2], "flat": true },
//       { "shape": "recipe", "path": "meshes/wheel.json", "position": [1, 0, 0] } ] }
//
// Shapes and their fields (defaults in brackets):
//   box      size [1,1,1]                 sphere   radius [0.5] segments [16] rings [8]
//   cylinder radius [0.5] | bottomRadius, topRadius; height [1] segments [16] caps [true]
//   cone     radius [0.5] height [1] segments [16]
//   capsule  radius [0.5] height [2] segments [16] rings [8]
//   plane    size [10,10] subdivisions [1]  wedge  size [1,1,1]
//   taper    size [1,1,1] top [1,1] (the top face's x and z as parts of the bottom's) offset [0,0]
//   terrain  size [100,100] resolution [64] height [8] seed [1] frequency [0.03] octaves [4]
//            flatRadius [0] edgeRise [0] colors [[r,g,b], ...] slopeColor [r,g,b(,strength)]
//   recipe   path: another recipe (or glTF file) to include
// Every part: position, rotation (Euler degrees), scale (number or 3 numbers), color (3 or 4
// numbers in 0..1), flat (faceted normals). A top-level "flat" sets the default for all parts.

#include <functional>
#include <optional>
#include <string_view>

#include "mesh/mesh_data.h"

namespace pavouk {

class Log;

/// Loads an included mesh by content path; `depth` counts the inclusions above it.
using RecipeIncluder = std::function<std::optional<MeshData>(std::string_view path, int depth)>;

/// Deepest chain of included recipes accepted (a longer one is taken for a cycle).
inline constexpr int kMaxRecipeDepth = 8;

/// Builds the mesh of a recipe. On an error logs "MESH: <file>: <json path>: <what is wrong>" and
/// returns nothing; unknown fields only warn. `include` serves "recipe" parts (none: they fail).
[[nodiscard]] std::optional<MeshData> buildMeshRecipe(std::string_view text, std::string_view file, Log& log,
                                                      const RecipeIncluder& include = {}, int depth = 0);

}  // namespace pavouk
