#pragma once
// Vector maths for the whole engine and game: GLM types plus the easing and rotation helpers the
// game's components use. Conventions: y is up, an object's forward axis is its local +z, right is +x;
// Euler angles are in degrees, applied in the order z, x, y (roll, then pitch, then yaw).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace pavouk {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};

/// Identity rotation.
inline Quat identityRotation() {
    return Quat(1, 0, 0, 0);
}

/// Rotation from Euler angles in degrees (x pitch, y yaw, z roll), applied z, then x, then y.
Quat eulerToQuat(const Vec3& degrees);
/// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 quatToEuler(const Quat& rotation);

/// Rotation whose forward axis points along `forward` and whose up axis leans toward `up`.
/// A zero `forward` gives the identity.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);

/// Rotation by `degrees` about `axis`.
Quat angleAxis(float degrees, const Vec3& axis);

/// Normalised copy; a vector shorter than 1e-5 becomes zero.
Vec3 normalizeOrZero(const Vec3& v);

/// Linear interpolation with t clamped to [0, 1].
float lerp(float a, float b, float t);
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
/// Spherical interpolation with t clamped to [0, 1], along the shorter arc.
Quat slerp(const Quat& a, const Quat& b, float t);
/// Moves `current` toward `target` by at most `maxDelta`, never overshooting.
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
/// Turns `current` toward `target` by at most `maxDegrees`.
Quat rotateTowards(const Quat& current, const Quat& target, float maxDegrees);
/// Angle between two rotations in degrees, 0..180.
float angleBetween(const Quat& a, const Quat& b);
/// Angle between two directions in degrees, 0..180; 0 when either is zero.
float angleBetween(const Vec3& a, const Vec3& b);
/// Shortest signed difference target − current of two angles in degrees, in (−180, 180].
float deltaAngle(float current, float target);
/// Clamp of t to [0, 1].
float clamp01(float t);

}  // namespace pavouk
