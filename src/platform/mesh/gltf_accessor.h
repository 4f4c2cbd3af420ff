#pragma once
// Reading a glTF accessor's values, for every module that takes data out of a glTF file (meshes,
// animation clips). Only sources that use tinygltf include this.

#include <cstddef>
#include <string>

#include <tiny_gltf.h>

namespace pavouk {

/// A fault in a glTF file's content. Thrown while a loader walks a model; the loader catches it and
/// logs it once with the file's name.
struct GltfFault {
    std::string what;
};

/// One accessor of a model: count() rows of components() values. The constructor checks everything
/// that reading could trip over (indices, buffer view, buffer, component type, the rows fitting inside
/// the view and the buffer) and throws a GltfFault that starts with `what` otherwise.
class GltfAccessor {
public:
    GltfAccessor(const tinygltf::Model& model, int index, const std::string& what);

    [[nodiscard]] std::size_t count() const { return count_; }
    [[nodiscard]] int components() const { return components_; }
    /// TINYGLTF_COMPONENT_TYPE_*.
    [[nodiscard]] int componentType() const { return type_; }
    [[nodiscard]] bool normalized() const { return normalized_; }
    [[nodiscard]] bool isFloat() const { return type_ == TINYGLTF_COMPONENT_TYPE_FLOAT; }

    /// Component `c` of row `i` (both in range); normalised integers map to 0..1 (or -1..1).
    [[nodiscard]] double get(std::size_t i, int c) const;

private:
    const unsigned char* data_ = nullptr;
    std::size_t count_ = 0, stride_ = 0;
    int components_ = 0, size_ = 0, type_ = 0;
    bool normalized_ = false;
};

}  // namespace pavouk
