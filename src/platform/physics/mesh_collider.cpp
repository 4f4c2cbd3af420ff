/*
 * Holds a shared mesh with the local box around its vertices, and turns that box into world bounds
 * on request.
 */
#include "physics/mesh_collider.h"

#include <cmath>

#include "core/scene_object.h"

namespace pavouk {

void MeshCollider::setMesh(std::shared_ptr<const MeshData> data) {
    data_ = std::move(data);
    local_ = {};
    if (!data_) return;
    bool first = true;
    for (const Vec3& p : data_->positions) {
        // One NaN or infinite coordinate would spoil the whole box, so such vertices are left out
        // and the first finite one seeds both corners.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
        local_.min = first ? p : glm::min(local_.min, p);
        local_.max = first ? p : glm::max(local_.max, p);
        first = false;
    }
}

Bounds MeshCollider::bounds() const {
    const Transform& t = transform();
    if (!data_ || data_->positions.empty()) return {t.position(), t.position()};
    Bounds out{Vec3(std::numeric_limits<float>::max()), Vec3(-std::numeric_limits<float>::max())};
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick max or min on X, Y and Z: i = 5 is (max, min, max).
        const Vec3 corner((i & 1) ? local_.max.x : local_.min.x, (i & 2) ? local_.max.y : local_.min.y,
                          (i & 4) ? local_.max.z : local_.min.z);
        const Vec3 w = t.transformPoint(corner);
        out.min = glm::min(out.min, w);
        out.max = glm::max(out.max, w);
    }
    return out;
}

}  // namespace pavouk
