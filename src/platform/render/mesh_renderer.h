#pragma once
// Draws one mesh (a recipe or a glTF file) at its object's placement.

#include <memory>
#include <string>
#include <string_view>

#include "render/renderer.h"

namespace pavouk {

class MeshRenderer : public Renderer {
public:
    static constexpr std::string_view kTypeName = "MeshRenderer";
    static void describe(TypeBuilder<MeshRenderer>& t);

    AssetRef mesh;  ///< content path under meshes/; a mesh that fails to load draws as a magenta box

    /// The mesh's bounds in its own axes (zero bounds without a mesh).
    [[nodiscard]] Bounds localBounds() const;
    /// The mesh's bounds placed in the world (a point at the object without a mesh).
    [[nodiscard]] Bounds bounds() const override;
    /// The loaded mesh, or null when `mesh` is empty.
    [[nodiscard]] std::shared_ptr<const MeshAsset> meshAsset() const;

    void gatherParts(std::vector<RenderPart>& out) const override;

private:
    mutable std::shared_ptr<const MeshAsset> asset_;
    mutable std::string assetPath_;
};

}  // namespace pavouk
