/*
 * Builds and takes apart rotations, and provides the clamped interpolation, stepping and angle
 * helpers. Degrees are converted to radians on the way in and back on the way out. Inputs with no
 * direction are caught before a division, and cosines and sines are limited to their legal range
 * before an inverse function, since rounding could otherwise yield NaN.
 */
#include "core/math.h"

#include <algorithm>
#include <cmath>

namespace pavouk {

namespace {
float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which has to become 0 to stay
    // inside [0, 360).
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Quat eulerToQuat(const Vec3& degrees) {
    // yaw (about up) * pitch (about right) * roll (about forward), multiplied out: clip sampling
    // turns every bone's angles into a rotation every frame.
    const Vec3 half = glm::radians(degrees) * 0.5f;
    const float cx = std::cos(half.x), sx = std::sin(half.x);
    const float cy = std::cos(half.y), sy = std::sin(half.y);
    const float cz = std::cos(half.z), sz = std::sin(half.z);
    // The constructor takes w first. A yaw of 90 alone gives about (0.707, 0, 0.707, 0).
    return Quat(cx * cy * cz + sx * sy * sz, sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz,
                cx * cy * sz - sx * sy * cz);
}

Vec3 quatToEuler(const Quat& q) {
    // Inverse of yaw * pitch * roll: read pitch from the rotated forward axis, yaw from its
    // horizontal part and roll from the rotated right axis.
    const Mat4 m = glm::mat4_cast(glm::normalize(q));
    // Matrices are indexed by column, so m[2] is the rotated forward axis; a positive pitch tips
    // it downwards, hence the minus.
    const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    if (std::abs(sinPitch) < 0.99999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: fold roll into yaw
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0;
    }
    return {wrapDegrees(glm::degrees(pitch)), wrapDegrees(glm::degrees(yaw)),
            wrapDegrees(glm::degrees(roll))};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    const Vec3 f = normalizeOrZero(forward);
    if (f == Vec3(0)) return identityRotation();
    Vec3 r = glm::cross(up, f);
    // When up is parallel to f the cross product vanishes, so another axis stands in: kUp
    // normally, kRight when f is nearly vertical. Looking along (0, 1, 0) with the default up ends
    // with kRight.
    if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kRight, f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat angleAxis(float degrees, const Vec3& axis) {
    const Vec3 a = normalizeOrZero(axis);
    if (a == Vec3(0)) return identityRotation();
    return glm::angleAxis(glm::radians(degrees), a);
}

Vec3 normalizeOrZero(const Vec3& v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec3(0);
}

float clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}
float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * clamp01(t);
}

Quat slerp(const Quat& a, const Quat& b, float t) {
    return glm::normalize(glm::slerp(a, glm::dot(a, b) < 0 ? -b : b, clamp01(t)));
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    // The zero test matters for a negative maxDelta, where the first test fails and d / len would
    // divide by zero.
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}

float angleBetween(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped. The dot is the
    // cosine of half the angle, hence the doubling below.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

float angleBetween(const Vec3& a, const Vec3& b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return 0;
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)));
}

Quat rotateTowards(const Quat& current, const Quat& target, float maxDegrees) {
    const float angle = angleBetween(current, target);
    if (angle <= maxDegrees || angle == 0.0f) return target;
    // The step becomes a fraction of the arc: 90 degrees apart with a limit of 30 gives t = 1/3.
    return slerp(current, target, maxDegrees / angle);
}

float deltaAngle(float current, float target) {
    // fmod keeps the sign, leaving d between -360 and 360, so one correction is enough. From 350
    // to 10 it gives -340, then 20.
    float d = std::fmod(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

}  // namespace pavouk
