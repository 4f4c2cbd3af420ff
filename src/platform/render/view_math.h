#pragma once
// Camera maths shared by the GL and the null renderer: view and projection matrices, frustum
// tests, and the mapping between world points, screen pixels and rays.
//
// Screen pixels: origin at the bottom-left corner of the screen, x to the right, y up; a screen
// point's z is the distance in front of the camera along its forward axis (negative: behind).
// The engine's axes (right +x, up +y, forward +z) are mirrored into GL's (forward -z) by the view
// matrix, so front faces wind clockwise on screen.

#include <array>

#include "core/math.h"
#include "mesh/mesh_data.h"

namespace pavouk {

/// A half-line from `origin` along the unit vector `direction`.
struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
    [[nodiscard]] Vec3 point(float distance) const { return origin + direction * distance; }
};

/// A pixel rectangle: x, y of the bottom-left corner, width, height.
struct PixelRect {
    float x = 0, y = 0, width = 1, height = 1;
};

/// World to view (GL's axes) for a camera placed by `position` and `rotation` (scale ignored).
[[nodiscard]] Mat4 makeViewMatrix(const Vec3& position, const Quat& rotation);
/// GL perspective projection; `fieldOfView` is vertical, in degrees.
[[nodiscard]] Mat4 makeProjection(float fieldOfView, float aspect, float nearPlane, float farPlane);

/// Projects a world point to screen pixels of `viewport` (z: distance in front of the camera).
[[nodiscard]] Vec3 projectToScreen(const Mat4& viewProjection, const Vec3& cameraPosition,
                                   const Vec3& cameraForward, const PixelRect& viewport, const Vec3& world);
/// The ray through a screen pixel, starting on the near plane.
[[nodiscard]] Ray screenRay(const Mat4& viewProjection, const Vec3& cameraPosition, const PixelRect& viewport,
                            const Vec2& screen);

/// The six planes of a view-projection's frustum (normals point inward).
class Frustum {
public:
    explicit Frustum(const Mat4& viewProjection);
    /// Whether a box touches the frustum (conservative: a box near a corner may pass).
    [[nodiscard]] bool intersects(const Bounds& box) const;
    [[nodiscard]] bool contains(const Vec3& point) const;

private:
    std::array<Vec4, 6> planes_;
};

}  // namespace pavouk
