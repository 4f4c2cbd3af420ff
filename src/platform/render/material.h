#pragma once
// Materials: JSON files under content/materials/ that say how a surface looks.
//
//   { "color": [0.8, 0.2, 0.1], "texture": "textures/planks.png", "emissive": [0, 0, 0],
//     "unlit": false, "blend": "opaque", "doubleSided": false, "detail": 0.15, "tiling": [1, 1] }
//
// color (3 or 4 numbers, 0..1) multiplies the vertex colours and the texture; emissive adds light
// of its own; unlit skips the sun and ambient; blend is "opaque", "alpha" or "additive"; detail
// (0..1) adds a world-space grain that breaks up large flat surfaces; tiling repeats the texture.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/math.h"

namespace pavouk {

class Content;
class Log;

enum class BlendMode { Opaque, Alpha, Additive };

struct Material {
    std::string path;  ///< content path ("" for the built-in ones)
    Vec4 color{1};
    Vec3 emissive{0};
    bool unlit = false;
    BlendMode blend = BlendMode::Opaque;
    bool doubleSided = false;
    float detail = 0;
    Vec2 tiling{1};
    std::string texture;    ///< content path of a PNG or JPEG; empty: none
    bool fallback = false;  ///< the magenta stand-in for a material that failed to load
};

/// Reads a material file. On an error logs "RENDER: <file>: <field>: <what>" and returns nothing;
/// unknown fields only warn.
[[nodiscard]] std::optional<Material> parseMaterial(std::string_view text, std::string_view file, Log& log);

/// Materials by content path, loaded once. Pointers stay valid for the library's life.
class MaterialLibrary {
public:
    MaterialLibrary(const Content* content, Log& log);

    /// The material at a path; the empty path gives plain white; a file that cannot be read or
    /// parsed gives the magenta stand-in (logged once).
    const Material& get(std::string_view path);
    /// Registers a material made at run time under a path.
    const Material& add(Material material);
    [[nodiscard]] const Material& plain() const { return plain_; }
    [[nodiscard]] const Material& fallback() const { return fallback_; }

private:
    const Content* content_;
    Log& log_;
    Material plain_;
    Material fallback_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::unique_ptr<Material>> cache_;
};

}  // namespace pavouk
