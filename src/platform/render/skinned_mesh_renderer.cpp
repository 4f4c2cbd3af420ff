/*
 * Draws a model as separate meshes, each placed by its own bone object. gatherParts() pairs bones,
 * meshes and materials by index, and bounds() is built from that same list, so a skipped part
 * counts towards neither drawing nor size. start() only warns when bones and meshes differ in
 * number.
 */
#include "render/skinned_mesh_renderer.h"

#include <algorithm>

#include "core/world.h"
#include "mesh/mesh_library.h"
#include "mesh/mesh_ops.h"

namespace pavouk {

void SkinnedMeshRenderer::describe(TypeBuilder<SkinnedMeshRenderer>& t) {
    t.base<Renderer>()
        .field("bones", &SkinnedMeshRenderer::bones)
        .field("meshes", &SkinnedMeshRenderer::meshes)
        .field("materials", &SkinnedMeshRenderer::materials);
}

std::size_t SkinnedMeshRenderer::partCount() const {
    return std::min(bones.size(), meshes.size());
}

void SkinnedMeshRenderer::start() {
    if (bones.size() != meshes.size())
        world().log().warning("RENDER: \"", object().name(), "\": SkinnedMeshRenderer has ", bones.size(),
                              " bones and ", meshes.size(), " meshes; drawing ", partCount(), " parts");
}

void SkinnedMeshRenderer::gatherParts(std::vector<RenderPart>& out) const {
    MeshLibrary& library = MeshLibrary::of(world());
    for (std::size_t i = 0; i < partCount(); ++i) {
        if (meshes[i].empty()) continue;
        const SceneObject* bone = bones[i].get();
        // A missing bone falls back to this object's transform and bypasses the active check
        // below.
        const Transform& t = bone ? bone->transform() : transform();
        if (bone && !bone->activeInHierarchy()) continue;  // a hidden part stays hidden
        // Points into `materials`, so the part must not be used after that list changes.
        const AssetRef* mat = i < materials.size() && !materials[i].empty() ? &materials[i] : nullptr;
        out.push_back({library.load(meshes[i].path), t.localToWorld(), mat});
    }
}

Bounds SkinnedMeshRenderer::bounds() const {
    std::vector<RenderPart> parts;
    gatherParts(parts);
    if (parts.empty()) {
        const Vec3 p = transform().position();
        return {p, p};
    }
    // Starts from a real part, as a box at the origin would stretch the union.
    Bounds b = transformBounds(parts[0].mesh->bounds, parts[0].model);
    for (std::size_t i = 1; i < parts.size(); ++i)
        b.encapsulate(transformBounds(parts[i].mesh->bounds, parts[i].model));
    return b;
}

}  // namespace pavouk
