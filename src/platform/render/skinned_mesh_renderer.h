#pragma once
// A model made of parts that its child objects (the bones) carry: the clip player moves the bones
// and each part's mesh follows its bone. Bounds and visibility cover all parts together, so an
// enemy's model is one renderer to the game ("the first skinned mesh below the enemy").

#include <string_view>
#include <vector>

#include "render/renderer.h"

namespace pavouk {

class SkinnedMeshRenderer : public Renderer {
public:
    static constexpr std::string_view kTypeName = "SkinnedMeshRenderer";
    static void describe(TypeBuilder<SkinnedMeshRenderer>& t);

    std::vector<ObjectRef> bones;     ///< part i is drawn at bones[i] (a missing bone: at this object)
    std::vector<AssetRef> meshes;     ///< part i's mesh
    std::vector<AssetRef> materials;  ///< part i's material; missing or empty entries: `material`

    /// Number of parts drawn (the shorter of bones and meshes).
    [[nodiscard]] std::size_t partCount() const;
    /// Union of the parts' world bounds (a point at the object without parts).
    [[nodiscard]] Bounds bounds() const override;

    void gatherParts(std::vector<RenderPart>& out) const override;
    void start() override;
};

}  // namespace pavouk
