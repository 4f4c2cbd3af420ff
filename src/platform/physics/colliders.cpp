/*
 * Computes world bounds and nearest points of boxes, spheres and capsules from the object's
 * current transform on each call, caching nothing. Capsules are first reduced to a world segment
 * and a radius, and both spheres and capsules end in the same nearest-point-on-sphere step. Sizes
 * and scales enter the extents by magnitude, so negative ones still give valid bounds.
 */
#include "physics/colliders.h"

#include <algorithm>

#include "core/scene_object.h"

namespace pavouk {
namespace {

Bounds aroundPoint(const Vec3& c, const Vec3& extent) {
    return {c - extent, c + extent};
}

float largest(const Vec3& v) {
    return std::max({v.x, v.y, v.z});
}

Vec3 closestOnSphere(const Vec3& centre, float radius, const Vec3& point) {
    const Vec3 d = point - centre;
    const float l = glm::length(d);
    // The division is reached only when l exceeds radius, so with a non-negative radius a point at
    // the very centre cannot divide by zero.
    return l <= radius ? point : centre + d * (radius / l);
}

}  // namespace

namespace detail {

// Takes the larger scale of the two axes across `axis`: radius 0.5 under scale (2, 5, 3) along Y
// gives 0.5 * 3 = 1.5.
float scaledRadius(float radius, const Vec3& scale, int axis) {
    const Vec3 s = glm::abs(scale);
    const float other = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    return std::abs(radius) * other;
}

WorldCapsule worldCapsule(const CapsuleCollider& c) {
    const Transform& t = c.transform();
    const Vec3 s = glm::abs(t.lossyScale());
    // The value indexes vectors below, so an enum value outside X to Z must be clamped first.
    const int axis = std::clamp(static_cast<int>(c.direction), 0, 2);
    Vec3 local(0);
    local[axis] = 1;
    const Vec3 dir = t.rotation() * local;
    WorldCapsule w;
    w.radius = scaledRadius(c.radius, s, axis);
    const float half = std::max(0.0f, std::abs(c.height) * s[axis] * 0.5f - w.radius);
    const Vec3 centre = t.transformPoint(c.center);
    w.a = centre - dir * half;
    w.b = centre + dir * half;
    return w;
}

Bounds capsuleBounds(const WorldCapsule& c) {
    return {glm::min(c.a, c.b) - Vec3(c.radius), glm::max(c.a, c.b) + Vec3(c.radius)};
}

Vec3 closestPointOnCapsule(const WorldCapsule& c, const Vec3& point) {
    const Vec3 ab = c.b - c.a;
    const float len2 = glm::dot(ab, ab);
    // A capsule shrunk to a sphere has a == b, making len2 zero; t = 0 then picks that single
    // centre instead of dividing by zero.
    const float t = len2 > 0 ? std::clamp(glm::dot(point - c.a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return closestOnSphere(c.a + ab * t, c.radius, point);
}

}  // namespace detail

Bounds BoxCollider::bounds() const {
    const Transform& t = transform();
    const Vec3 half = glm::abs(size) * 0.5f * glm::abs(t.lossyScale());
    const glm::mat3 r = glm::mat3_cast(t.rotation());
    Vec3 extent(0);
    // Sums how far each rotated half edge reaches along world axis i; glm matrices are indexed by
    // column first, so r[0] is the box's own X axis. A unit cube turned 45 degrees about Y reaches
    // 2 * 0.707 * 0.5 = 0.707 on world X.
    for (int i = 0; i < 3; ++i)
        extent[i] = std::abs(r[0][i]) * half.x + std::abs(r[1][i]) * half.y + std::abs(r[2][i]) * half.z;
    return aroundPoint(t.transformPoint(center), extent);
}

Vec3 BoxCollider::closestPoint(const Vec3& point) const {
    const Transform& t = transform();
    const Vec3 half = glm::abs(size) * 0.5f * glm::abs(t.lossyScale());
    const Quat q = t.rotation();
    const Vec3 c = t.transformPoint(center);
    const Vec3 local = glm::inverse(q) * (point - c);
    return c + q * glm::clamp(local, -half, half);
}

Bounds SphereCollider::bounds() const {
    const Transform& t = transform();
    return aroundPoint(t.transformPoint(center), Vec3(std::abs(radius) * largest(glm::abs(t.lossyScale()))));
}

Vec3 SphereCollider::closestPoint(const Vec3& point) const {
    const Transform& t = transform();
    return closestOnSphere(t.transformPoint(center), std::abs(radius) * largest(glm::abs(t.lossyScale())),
                           point);
}

Bounds CapsuleCollider::bounds() const {
    return detail::capsuleBounds(detail::worldCapsule(*this));
}

Vec3 CapsuleCollider::closestPoint(const Vec3& point) const {
    return detail::closestPointOnCapsule(detail::worldCapsule(*this), point);
}

}  // namespace pavouk
