#pragma once
// Clips from the node animations of a glTF 2.0 file (.gltf or .glb), so that real art can replace the
// default clips. Each glTF animation becomes one clip named after it ("animation<i>" when unnamed);
// each animated node becomes a track whose path is the chain of node names from the scene's root node
// down to it, e.g. "Spider/Body/LegL1". The clip's length is its last key time.
//
// glTF's right is -x and this engine's is +x (as the mesh loader does): positions have x negated and
// rotations have their y and z parts negated. Cubic-spline keys are played as linear between their
// values; morph-target weights are skipped.

#include <filesystem>
#include <optional>
#include <string_view>

#include "anim/clip.h"

namespace pavouk {

class Log;

/// Reads the animations of a glTF file from memory (binary or JSON by its magic). `baseDir` is where
/// external buffers are looked for; none may lie outside `contentRoot` (`baseDir` when empty). On a
/// fault (node or accessor indices out of range, node cycles, key counts that do not match, times going
/// backwards, a buffer outside the content folder) logs "ANIM: <file>: <what>" and returns nothing.
[[nodiscard]] std::optional<ClipSet> loadGltfClips(std::string_view bytes, std::string_view file,
                                                   const std::filesystem::path& baseDir, Log& log,
                                                   const std::filesystem::path& contentRoot = {});

}  // namespace pavouk
