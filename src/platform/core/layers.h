#pragma once
// The 32 object layers, by number and by name, and masks of them. Physics queries, camera culling
// and navigation line casts all take a LayerMask.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pavouk {

/// A set of layers, one bit per layer. An empty mask matches nothing.
struct LayerMask {
    std::uint32_t bits = 0;

    [[nodiscard]] bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    [[nodiscard]] static LayerMask all() { return {0xFFFFFFFFu}; }
    [[nodiscard]] static LayerMask only(int layer) { return {1u << layer}; }
    friend bool operator==(const LayerMask&, const LayerMask&) = default;
};

/// Names of the layers of one world. Unnamed layers have an empty name.
class LayerTable {
public:
    LayerTable();
    [[nodiscard]] const std::string& name(int layer) const { return names_[static_cast<std::size_t>(layer)]; }
    void setName(int layer, std::string name);
    /// The layer of a name, or -1.
    [[nodiscard]] int find(std::string_view name) const;

private:
    std::array<std::string, 32> names_;
};

}  // namespace pavouk
