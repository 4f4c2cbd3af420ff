#pragma once
// Clip files: JSON under content/anims/ holding named clips (see content/anims/README.md).
//
//   { "clips": [
//       { "name": "walk", "length": 0.8, "wrapMode": "Loop", "additive": true,
//         "tracks": [
//           { "path": "Body", "interpolation": "linear",
//             "position": [[0, [0, 0, 0]], [0.4, [0, 0.03, 0]], [0.8, [0, 0, 0]]],
//             "rotation": [[0, [0, 0, 0]], [0.8, [0, 360, 0]]],      // Euler degrees, or [x, y, z, w]
//             "scale":    [[0, [1, 1, 1]]] } ],
//         "events": [ { "time": 0.4, "function": "Attack", "argument": 50 } ] } ] }

#include <optional>
#include <string_view>

#include "anim/clip.h"

namespace pavouk {

class Log;

/// Reads a clip file. On an error logs "ANIM: <file>: <json path>: <what is wrong>" and returns
/// nothing; unknown fields only warn. `file` names the source in log lines and in each clip.
[[nodiscard]] std::optional<ClipSet> parseClipFile(std::string_view text, std::string_view file, Log& log);

}  // namespace pavouk
