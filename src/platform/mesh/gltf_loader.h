#pragma once
// Static meshes from glTF 2.0 files (.gltf with embedded or neighbouring buffers, or binary .glb),
// so that real art can replace any recipe. The file's nodes are flattened into one triangle list in
// the model's own axes; each primitive's base color factor becomes its vertex tint.
//
// glTF is right-handed with its right along -x; this engine's right is +x. The loader mirrors x and
// reverses the winding, so a model keeps its handedness and its outside.

#include <filesystem>
#include <optional>
#include <string_view>

#include "mesh/mesh_data.h"

namespace pavouk {

class Log;

/// True when `bytes` start with the binary glTF magic "glTF".
[[nodiscard]] bool isBinaryGltf(std::string_view bytes);

/// Loads a glTF file's geometry from memory, choosing the binary or the JSON reader by the magic.
/// `baseDir` is where external buffers are looked for; none may lie outside `contentRoot` (`baseDir`
/// when empty). On a fault logs "MESH: <file>: <what>" and returns nothing: invalid indices,
/// out-of-range accessors, node cycles, no triangles, a buffer outside the content folder.
[[nodiscard]] std::optional<MeshData> loadGltfMesh(std::string_view bytes, std::string_view file,
                                                   const std::filesystem::path& baseDir, Log& log,
                                                   const std::filesystem::path& contentRoot = {});

}  // namespace pavouk
