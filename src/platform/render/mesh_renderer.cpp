/*
 * Loads a mesh on first use and hands it to the frame as one part; the null material leaves the
 * choice to the renderer's own.
 */
#include "render/mesh_renderer.h"

#include "core/world.h"
#include "mesh/mesh_library.h"
#include "mesh/mesh_ops.h"

namespace pavouk {

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.base<Renderer>().field("mesh", &MeshRenderer::mesh);
}

std::shared_ptr<const MeshAsset> MeshRenderer::meshAsset() const {
    if (mesh.empty()) return nullptr;
    // Reloads only when the path differs from the cached one, so per-frame callers like
    // gatherParts() and bounds() avoid repeated library lookups.
    if (!asset_ || assetPath_ != mesh.path) {
        asset_ = MeshLibrary::of(world()).load(mesh.path);
        assetPath_ = mesh.path;
    }
    return asset_;
}

Bounds MeshRenderer::localBounds() const {
    const auto asset = meshAsset();
    return asset ? asset->bounds : Bounds{};
}

Bounds MeshRenderer::bounds() const {
    const auto asset = meshAsset();
    if (!asset) {
        const Vec3 p = transform().position();
        return {p, p};
    }
    return transformBounds(asset->bounds, transform().localToWorld());
}

void MeshRenderer::gatherParts(std::vector<RenderPart>& out) const {
    if (auto asset = meshAsset()) out.push_back({std::move(asset), transform().localToWorld(), nullptr});
}

}  // namespace pavouk
