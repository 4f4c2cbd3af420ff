#include "render/view_math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace pavouk {

Mat4 makeViewMatrix(const Vec3& position, const Quat& rotation) {
    // Inverse of the camera's placement, then z flipped: the camera looks along its +z, GL along -z.
    const Mat4 cameraToWorld = glm::translate(Mat4(1), position) * glm::mat4_cast(glm::normalize(rotation));
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

Mat4 makeProjection(float fieldOfView, float aspect, float nearPlane, float farPlane) {
    const float fov = glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f));
    nearPlane = std::max(nearPlane, 1e-4f);
    farPlane = std::max(farPlane, nearPlane * 1.001f);
    return glm::perspective(fov, std::max(aspect, 1e-4f), nearPlane, farPlane);
}

Vec3 projectToScreen(const Mat4& viewProjection, const Vec3& cameraPosition, const Vec3& cameraForward,
                     const PixelRect& viewport, const Vec3& world) {
    const Vec4 clip = viewProjection * Vec4(world, 1);
    // w is the distance along the view axis; keep its sign so points behind mirror as usual.
    const float w = std::abs(clip.w) < 1e-7f ? (clip.w < 0 ? -1e-7f : 1e-7f) : clip.w;
    const Vec2 ndc = Vec2(clip.x, clip.y) / w;
    return {viewport.x + (ndc.x * 0.5f + 0.5f) * viewport.width,
            viewport.y + (ndc.y * 0.5f + 0.5f) * viewport.height,
            glm::dot(world - cameraPosition, cameraForward)};
}

Ray screenRay(const Mat4& viewProjection, const Vec3& cameraPosition, const PixelRect& viewport,
              const Vec2& screen) {
    const Vec2 ndc((screen.x - viewport.x) / viewport.width * 2 - 1,
                   (screen.y - viewport.y) / viewport.height * 2 - 1);
    const Mat4 inverse = glm::inverse(viewProjection);
    const Vec4 farPoint = inverse * Vec4(ndc, 1, 1);
    const Vec4 nearPoint = inverse * Vec4(ndc, -1, 1);
    const Vec3 f = Vec3(farPoint) / farPoint.w;
    const Vec3 n = Vec3(nearPoint) / nearPoint.w;
    // From the near plane, so a ray cannot hit what the camera itself sits inside (the player's body).
    const Vec3 direction = normalizeOrZero(f - n);
    return {n, direction == Vec3(0) ? normalizeOrZero(f - cameraPosition) : direction};
}

Frustum::Frustum(const Mat4& m) {
    // Gribb-Hartmann: rows of the matrix combined; GL depth range -w..w.
    const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (Vec4& p : planes_) p /= std::max(glm::length(Vec3(p)), 1e-12f);
}

bool Frustum::intersects(const Bounds& box) const {
    for (const Vec4& p : planes_) {
        // The box corner furthest along the plane's normal.
        const Vec3 corner(p.x >= 0 ? box.max.x : box.min.x, p.y >= 0 ? box.max.y : box.min.y,
                          p.z >= 0 ? box.max.z : box.min.z);
        if (glm::dot(Vec3(p), corner) + p.w < 0) return false;
    }
    return true;
}

bool Frustum::contains(const Vec3& point) const {
    for (const Vec4& p : planes_)
        if (glm::dot(Vec3(p), point) + p.w < 0) return false;
    return true;
}

}  // namespace pavouk
