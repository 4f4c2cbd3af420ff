#include "anim/clip.h"

#include <algorithm>
#include <cmath>

namespace pavouk {

namespace {

KeySpan applyInterpolation(KeySpan at, Interpolation interpolation) {
    if (interpolation == Interpolation::Step) at.fraction = 0;
    return at;
}

/// Sine and cosine by their series where that is exact to float precision: the half change of an
/// angle between two keys is small (a few degrees), and the library's functions cost far more.
void sinCos(float x, float& s, float& c) {
    const float x2 = x * x;
    if (x2 <= 0.0625f) {  // |x| <= 0.25: off by under 2e-8
        s = x * (1 + x2 * (-1.0f / 6 + x2 * (1.0f / 120 - x2 * (1.0f / 5040))));
        c = 1 + x2 * (-0.5f + x2 * (1.0f / 24 - x2 * (1.0f / 720)));
    } else if (x2 <= 0.61685f) {  // |x| <= pi/4: off by under 1e-8
        s = x * (1 + x2 * (-1.0f / 6 + x2 * (1.0f / 120 + x2 * (-1.0f / 5040 + x2 * (1.0f / 362880)))));
        c = 1 + x2 * (-0.5f +
                      x2 * (1.0f / 24 + x2 * (-1.0f / 720 + x2 * (1.0f / 40320 - x2 * (1.0f / 3628800)))));
    } else {
        s = std::sin(x);
        c = std::cos(x);
    }
}

/// cos and sin of (the angle whose half-angle cosine and sine are c0, s0) plus 2 × `step`.
void turnHalfAngle(float c0, float s0, float step, float& c, float& s) {
    if (step == 0) {
        c = c0;
        s = s0;
        return;
    }
    float sd, cd;
    sinCos(step, sd, cd);
    c = c0 * cd - s0 * sd;
    s = s0 * cd + c0 * sd;
}

/// yaw · pitch · roll from the cosines and sines of the half angles: eulerToQuat's product.
Quat fromHalfAngles(const Vec3& c, const Vec3& s) {
    return Quat(c.x * c.y * c.z + s.x * s.y * s.z, s.x * c.y * c.z + c.x * s.y * s.z,
                c.x * s.y * c.z - s.x * c.y * s.z, c.x * c.y * s.z - s.x * s.y * c.z);
}

int keyTimesIndex(std::vector<std::vector<float>>& lists, const std::vector<float>& times) {
    if (times.empty()) return -1;
    for (std::size_t i = 0; i < lists.size(); ++i)
        if (lists[i] == times) return static_cast<int>(i);
    lists.push_back(times);
    return static_cast<int>(lists.size()) - 1;
}

}  // namespace

KeySpan findKeySpan(const std::vector<float>& times, float time) {
    if (!(time > times.front())) return {0, 0};  // NaN too
    if (time >= times.back()) return {times.size() - 1, 0};
    const auto next = std::upper_bound(times.begin(), times.end(), time);
    const auto i = static_cast<std::size_t>(next - times.begin()) - 1;
    const float span = times[i + 1] - times[i];
    return {i, span > 0 ? (time - times[i]) / span : 0};
}

Vec3 Vec3Curve::sample(float time) const {
    if (times.empty()) return Vec3(0);
    return sample(findKeySpan(times, time));
}

Vec3 Vec3Curve::sample(KeySpan at) const {
    at = applyInterpolation(at, interpolation);
    if (at.fraction == 0) return values[at.index];
    return values[at.index] + (values[at.index + 1] - values[at.index]) * at.fraction;
}

Quat RotationCurve::sample(float time) const {
    if (times.empty()) return identityRotation();
    return sample(findKeySpan(times, time));
}

Quat RotationCurve::sample(KeySpan at) const {
    at = applyInterpolation(at, interpolation);
    const std::size_t i = at.index;
    if (!euler.empty()) {
        if (keyRotations_.size() != euler.size()) {  // not prepared
            if (at.fraction == 0) return eulerToQuat(euler[i]);
            return eulerToQuat(euler[i] + (euler[i + 1] - euler[i]) * at.fraction);
        }
        if (at.fraction == 0) return keyRotations_[i];
        const EulerSpan& e = spans_[i];
        if (e.changing == 0) return keyRotations_[i];
        if (e.changing == 1) {
            float sa, ca;
            sinCos(e.halfStep[e.axisA] * at.fraction, sa, ca);
            return keyRotations_[i] * ca + e.turnedA * sa;
        }
        if (e.changing == 2) {
            float sa, ca, sb, cb;
            sinCos(e.halfStep[e.axisA] * at.fraction, sa, ca);
            sinCos(e.halfStep[e.axisB] * at.fraction, sb, cb);
            return keyRotations_[i] * (ca * cb) + e.turnedA * (sa * cb) + e.turnedB * (ca * sb) +
                   e.turnedAB * (sa * sb);
        }
        Vec3 c, s;
        for (int a = 0; a < 3; ++a)
            turnHalfAngle(e.cos0[a], e.sin0[a], e.halfStep[a] * at.fraction, c[a], s[a]);
        return fromHalfAngles(c, s);
    }
    if (at.fraction == 0) return quats[i];
    return slerp(quats[i], quats[i + 1], at.fraction);
}

void RotationCurve::prepare() {
    keyRotations_.clear();
    spans_.clear();
    if (euler.size() != times.size()) return;  // quaternion keys need nothing
    keyRotations_.reserve(euler.size());
    spans_.reserve(euler.size());
    for (std::size_t i = 0; i < euler.size(); ++i) {
        keyRotations_.push_back(eulerToQuat(euler[i]));
        EulerSpan span;
        const Vec3 half = glm::radians(euler[i]) * 0.5f;
        for (int a = 0; a < 3; ++a) {
            span.cos0[a] = std::cos(half[a]);
            span.sin0[a] = std::sin(half[a]);
        }
        if (i + 1 < euler.size()) span.halfStep = glm::radians(euler[i + 1] - euler[i]) * 0.5f;
        for (int a = 0; a < 3; ++a) {
            if (span.halfStep[a] == 0) continue;
            if (span.changing == 0) span.axisA = a;
            if (span.changing == 1) span.axisB = a;
            ++span.changing;
        }
        // cos(h0 + d) is cos h0 cos d - sin h0 sin d and sin(h0 + d) is sin h0 cos d + cos h0 sin d,
        // so each changing angle's (cos, sin) is cos d times the key's plus sin d times (-sin, cos).
        const auto turned = [&](bool a, bool b) {
            Vec3 c = span.cos0, s = span.sin0;
            if (a) {
                c[span.axisA] = -span.sin0[span.axisA];
                s[span.axisA] = span.cos0[span.axisA];
            }
            if (b) {
                c[span.axisB] = -span.sin0[span.axisB];
                s[span.axisB] = span.cos0[span.axisB];
            }
            return fromHalfAngles(c, s);
        };
        if (span.changing == 1) span.turnedA = turned(true, false);
        if (span.changing == 2) {
            span.turnedA = turned(true, false);
            span.turnedB = turned(false, true);
            span.turnedAB = turned(true, true);
        }
        spans_.push_back(span);
    }
}

void AnimationClip::prepare() {
    keyTimes.clear();
    for (ClipTrack& t : tracks) {
        t.rotation.prepare();
        t.positionTimes = keyTimesIndex(keyTimes, t.position.times);
        t.rotationTimes = keyTimesIndex(keyTimes, t.rotation.times);
        t.scaleTimes = keyTimesIndex(keyTimes, t.scale.times);
    }
}

}  // namespace pavouk
