#pragma once
// The primitive colliders: box, sphere and capsule. Sizes are in the object's own units and scale
// with its transform.

#include <array>

#include "physics/collider.h"

namespace pavouk {

/// A box of `size` around `center`, in the object's axes.
class BoxCollider : public Collider {
public:
    static constexpr std::string_view kTypeName = "BoxCollider";
    static void describe(TypeBuilder<BoxCollider>& t) {
        t.base<Collider>().field("center", &BoxCollider::center).field("size", &BoxCollider::size);
    }
    Vec3 center{0};  ///< in the object's local space
    Vec3 size{1};    ///< full edge lengths; negative values count as their magnitude

    [[nodiscard]] ColliderShape shape() const override { return ColliderShape::Box; }
    [[nodiscard]] Bounds bounds() const override;
    [[nodiscard]] Vec3 closestPoint(const Vec3& point) const override;
};

/// A sphere of `radius` around `center`; a non-uniform scale uses its largest axis.
class SphereCollider : public Collider {
public:
    static constexpr std::string_view kTypeName = "SphereCollider";
    static void describe(TypeBuilder<SphereCollider>& t) {
        t.base<Collider>().field("center", &SphereCollider::center).field("radius", &SphereCollider::radius);
    }
    Vec3 center{0};
    float radius = 0.5f;

    [[nodiscard]] ColliderShape shape() const override { return ColliderShape::Sphere; }
    [[nodiscard]] Bounds bounds() const override;
    [[nodiscard]] Vec3 closestPoint(const Vec3& point) const override;
};

/// The local axis a capsule runs along.
enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

template <>
struct EnumTraits<CapsuleDirection> {
    static constexpr std::array values{std::pair{std::string_view("X"), CapsuleDirection::X},
                                       std::pair{std::string_view("Y"), CapsuleDirection::Y},
                                       std::pair{std::string_view("Z"), CapsuleDirection::Z}};
};

/// A capsule of total `height` (caps included) and `radius` along `direction`; shorter than its
/// diameter it is a sphere.
class CapsuleCollider : public Collider {
public:
    static constexpr std::string_view kTypeName = "CapsuleCollider";
    static void describe(TypeBuilder<CapsuleCollider>& t) {
        t.base<Collider>()
            .field("center", &CapsuleCollider::center)
            .field("radius", &CapsuleCollider::radius)
            .field("height", &CapsuleCollider::height)
            .field("direction", &CapsuleCollider::direction);
    }
    Vec3 center{0};
    float radius = 0.5f;
    float height = 2;
    CapsuleDirection direction = CapsuleDirection::Y;

    [[nodiscard]] ColliderShape shape() const override { return ColliderShape::Capsule; }
    [[nodiscard]] Bounds bounds() const override;
    [[nodiscard]] Vec3 closestPoint(const Vec3& point) const override;
};

namespace detail {
/// A capsule in world space: the segment between the caps' centres and the radius.
struct WorldCapsule {
    Vec3 a{0};
    Vec3 b{0};
    float radius = 0;
};
WorldCapsule worldCapsule(const CapsuleCollider& c);
Bounds capsuleBounds(const WorldCapsule& c);
Vec3 closestPointOnCapsule(const WorldCapsule& c, const Vec3& point);
/// Radius and total height of a capsule of the given local size under a lossy scale.
float scaledRadius(float radius, const Vec3& scale, int axis);
}  // namespace detail

}  // namespace pavouk
