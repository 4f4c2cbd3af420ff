#pragma once
// What all renderers share: a material (or an inline colour), shadow casting, world bounds and
// whether any camera saw them in the last drawn frame. Enabling and disabling the component shows
// and hides what it draws.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/component.h"
#include "core/refs.h"
#include "mesh/mesh_data.h"

namespace pavouk {

struct MeshAsset;

/// One mesh placed in the world, as a renderer hands it to the frame.
struct RenderPart {
    std::shared_ptr<const MeshAsset> mesh;
    Mat4 model{1};
    const AssetRef* material = nullptr;  ///< null: the renderer's own
};

class Renderer : public Component {
public:
    static constexpr std::string_view kTypeName = "Renderer";
    static void describe(TypeBuilder<Renderer>& t);

    AssetRef material;  ///< content path under materials/; empty: plain white, lit
    Vec4 color{1};      ///< multiplies the material's colour (an inline colour without a material)
    bool castShadows = true;

    /// The material shown; switch it at run time with setMaterial (seen from the next frame).
    [[nodiscard]] const AssetRef& sharedMaterial() const { return material; }
    void setMaterial(AssetRef m) { material = std::move(m); }

    /// World-space box around everything this renderer draws.
    [[nodiscard]] virtual Bounds bounds() const = 0;
    /// Seen (inside the view volume) by any camera in the last frame drawn, with or without a window.
    [[nodiscard]] bool isVisible() const;

    /// The meshes to draw this frame, appended to `out`.
    virtual void gatherParts(std::vector<RenderPart>& out) const = 0;

    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderService;
    std::uint64_t visibleFrame_ = 0;  // the render service's frame number when last seen
    std::uint64_t partsHash_ = 0;     // of the meshes and placements drawn last frame
    std::uint64_t movedFrame_ = 0;    // the frame they last changed in
};

}  // namespace pavouk
