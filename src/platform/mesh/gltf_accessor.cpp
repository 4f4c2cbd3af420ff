/*
 * Gives typed access to the rows of a glTF accessor. The constructor follows the chain from
 * accessor to buffer view to buffer, checks each link, and boils it down to a start pointer, a
 * stride and a component type. get() then does plain pointer arithmetic on these without checking
 * its arguments. The pointer leads into the model's own buffer, so the model must outlive the
 * accessor and keep its buffers unchanged.
 */
#include "mesh/gltf_accessor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/text.h"
#include "mesh/gltf_model.h"

namespace pavouk {

namespace {

// Bytes per component. The 0 for other types, doubles among them, is what makes the constructor
// reject the accessor.
int componentSize(int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

}  // namespace

GltfAccessor::GltfAccessor(const tinygltf::Model& model, int index, const std::string& what) {
    if (index < 0 || index >= static_cast<int>(model.accessors.size()))
        throw GltfFault{cat(what, " refers to accessor ", index, ", which does not exist")};
    const auto& a = model.accessors[static_cast<std::size_t>(index)];
    if (a.sparse.isSparse) throw GltfFault{cat(what, ": sparse accessors are not supported")};
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(model.bufferViews.size()))
        throw GltfFault{cat(what, ": accessor ", index, " has no valid buffer view")};
    const auto& view = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size()))
        throw GltfFault{cat(what, ": buffer view ", a.bufferView, " has no valid buffer")};
    const auto& buffer = model.buffers[static_cast<std::size_t>(view.buffer)].data;
    components_ = gltfComponentCount(a.type);
    size_ = componentSize(a.componentType);
    // Matrix accessors are refused here as well, as gltfComponentCount() returns 0 for them.
    if (components_ == 0 || size_ == 0)
        throw GltfFault{cat(what, ": accessor ", index, " has an unknown type")};
    type_ = a.componentType;
    normalized_ = a.normalized;
    count_ = a.count;
    const std::size_t element = static_cast<std::size_t>(components_ * size_);
    // A byteStride of 0 means tightly packed rows: 12 bytes for three floats. Interleaved data
    // states its own, such as 24 for position plus normal.
    stride_ = view.byteStride ? view.byteStride : element;
    const std::size_t start = view.byteOffset + a.byteOffset;
    // The last row needs its element but no padding: 3 rows with stride 24 and element 12 end at
    // start + 60, not 72. Zero rows are handled apart because count_ - 1 would wrap around.
    const std::size_t end = count_ == 0 ? start : start + (count_ - 1) * stride_ + element;
    if (view.byteOffset + view.byteLength > buffer.size() || end > view.byteOffset + view.byteLength)
        throw GltfFault{cat(what, ": accessor ", index, " reaches past the end of its buffer")};
    data_ = buffer.data() + start;
}

double GltfAccessor::get(std::size_t i, int c) const {
    // With stride 24 and floats, row 2 component 1 is at byte 2 * 24 + 4 = 52. Values wider than a
    // byte are copied out with memcpy, as the address need not be aligned for their type.
    const unsigned char* p = data_ + i * stride_ + static_cast<std::size_t>(c * size_);
    switch (type_) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return normalized_ ? *p / 255.0 : *p;
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            const auto v = static_cast<signed char>(*p);
            // -128 / 127 is slightly below -1, so the lowest value is clamped; -127 and -128 both
            // give -1.
            return normalized_ ? std::max(v / 127.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            return normalized_ ? v / 65535.0 : v;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            std::int16_t v;
            std::memcpy(&v, p, 2);
            return normalized_ ? std::max(v / 32767.0, -1.0) : v;
        }
        // Only unsigned int gets here, since the constructor lets no other type through. It is
        // returned unscaled, whatever normalized_ says.
        default: {
            std::uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
    }
}

}  // namespace pavouk
