#pragma once
// A static triangle mesh collider (terrain, buildings). It collides with bodies and movers and takes
// rays; under a rigid body it follows the body's object but adds no mass (triangle meshes cannot be
// simulated as dynamic shapes).

#include <memory>

#include "core/refs.h"
#include "physics/collider.h"

namespace pavouk {

class MeshCollider : public Collider {
public:
    static constexpr std::string_view kTypeName = "MeshCollider";
    static void describe(TypeBuilder<MeshCollider>& t) {
        t.base<Collider>().field("mesh", &MeshCollider::mesh);
    }

    /// Content path of the mesh; resolved through PhysicsWorld::setMeshLoader when no mesh has been
    /// handed over with setMesh().
    AssetRef mesh;

    /// Uses this geometry (in the object's own axes), replacing any earlier one.
    void setMesh(std::shared_ptr<const MeshData> data);
    void setMesh(MeshData data) { setMesh(std::make_shared<const MeshData>(std::move(data))); }
    /// The geometry in use, or nullptr while none is set or resolved.
    [[nodiscard]] const MeshData* meshData() const { return data_.get(); }
    [[nodiscard]] const std::shared_ptr<const MeshData>& meshShared() const { return data_; }

    [[nodiscard]] ColliderShape shape() const override { return ColliderShape::Mesh; }
    /// The world bounds of the mesh's local bounds box; a point at the object while no mesh is set.
    [[nodiscard]] Bounds bounds() const override;
    /// Nearest point of bounds() (the exact surface is not searched).
    [[nodiscard]] Vec3 closestPoint(const Vec3& point) const override { return closestPointOnBounds(point); }

private:
    std::shared_ptr<const MeshData> data_;
    Bounds local_;
};

}  // namespace pavouk
