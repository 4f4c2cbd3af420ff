#pragma once
// An object's placement: local position, rotation and scale relative to its parent, with the world
// values derived (and cached until something above changes).

#include "core/math.h"

namespace pavouk {

class SceneObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    [[nodiscard]] const Vec3& localPosition() const { return localPosition_; }
    [[nodiscard]] const Quat& localRotation() const { return localRotation_; }
    [[nodiscard]] const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& r);
    void setLocalScale(const Vec3& s);
    [[nodiscard]] Vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(eulerToQuat(degrees)); }

    [[nodiscard]] Vec3 position() const;
    [[nodiscard]] Quat rotation() const;
    /// World scale, ignoring any shear from rotated non-uniform parents.
    [[nodiscard]] Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& r);
    [[nodiscard]] Vec3 eulerAngles() const { return quatToEuler(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(eulerToQuat(degrees)); }
    void setPositionAndRotation(const Vec3& p, const Quat& r);

    [[nodiscard]] Vec3 forward() const { return rotation() * kForward; }
    [[nodiscard]] Vec3 right() const { return rotation() * kRight; }
    [[nodiscard]] Vec3 up() const { return rotation() * kUp; }

    [[nodiscard]] const Mat4& localToWorld() const;
    [[nodiscard]] Mat4 worldToLocal() const;
    [[nodiscard]] Vec3 transformPoint(const Vec3& local) const;
    [[nodiscard]] Vec3 inverseTransformPoint(const Vec3& world) const;
    /// Rotates a direction from local to world axes (no scale, no translation).
    [[nodiscard]] Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    [[nodiscard]] Vec3 inverseTransformDirection(const Vec3& world) const;

    /// Turns the forward axis toward `target` with the up axis leaning toward `worldUp`.
    void lookAt(const Vec3& target, const Vec3& worldUp = kUp);
    /// Rotates by Euler angles (degrees) about the object's own or the world's axes.
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void translate(const Vec3& offset, Space space = Space::Self);

    [[nodiscard]] SceneObject& object() const { return owner_; }

private:
    friend class SceneObject;
    friend class World;
    void markDirty();

    SceneObject& owner_;
    Vec3 localPosition_{0};
    Quat localRotation_ = identityRotation();
    Vec3 localScale_{1};
    mutable Mat4 world_{1};
    mutable bool dirty_ = true;
};

}  // namespace pavouk
