#include "core/layers.h"

#include "core/assert.h"

namespace pavouk {

LayerTable::LayerTable() {
    // The engine's own layers; content names the rest (the build list's "layers").
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

void LayerTable::setName(int layer, std::string name) {
    PAVOUK_ASSERT(layer >= 0 && layer < 32, "layers are 0..31");
    names_[static_cast<std::size_t>(layer)] = std::move(name);
}

int LayerTable::find(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (names_[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

}  // namespace pavouk
