#pragma once
// Reading a glTF 2.0 file (text or binary, told apart by its first bytes) into tinygltf's model, for
// the modules that take meshes and animations from glTF. Only sources that use tinygltf include this.

#include <filesystem>
#include <optional>
#include <string_view>

#include <tiny_gltf.h>

#include "mesh/gltf_loader.h"  // isBinaryGltf

namespace pavouk {

class Log;

/// Values per element of an accessor type (TINYGLTF_TYPE_SCALAR → 1, VEC2 → 2, ...); 0 for others.
[[nodiscard]] int gltfComponentCount(int type);

/// The model of `bytes`, images left undecoded; nothing when it cannot be read. Warnings and the
/// error are logged as "<prefix>: <file>: ...". Buffers and images are read from `baseDir` and must
/// lie under `contentRoot` (`baseDir` itself when empty); a model that refers outside is refused.
[[nodiscard]] std::optional<tinygltf::Model> readGltfModel(std::string_view bytes, std::string_view file,
                                                           const std::filesystem::path& baseDir,
                                                           std::string_view prefix, Log& log,
                                                           const std::filesystem::path& contentRoot = {});

}  // namespace pavouk
