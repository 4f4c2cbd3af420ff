#include "anim/clip.h"

#include <algorithm>

namespace pavouk {

namespace {

/// Index of the key at or before `time` and the fraction toward the next key.
struct Segment {
    std::size_t index;
    float fraction;
};

Segment findSegment(const std::vector<float>& times, float time, Interpolation interpolation) {
    if (time <= times.front()) return {0, 0};
    if (time >= times.back()) return {times.size() - 1, 0};
    const auto next = std::upper_bound(times.begin(), times.end(), time);
    const auto i = static_cast<std::size_t>(next - times.begin()) - 1;
    if (interpolation == Interpolation::Step) return {i, 0};
    const float span = times[i + 1] - times[i];
    return {i, span > 0 ? (time - times[i]) / span : 0};
}

}  // namespace

Vec3 Vec3Curve::sample(float time) const {
    if (times.empty()) return Vec3(0);
    const Segment s = findSegment(times, time, interpolation);
    if (s.fraction == 0) return values[s.index];
    return values[s.index] + (values[s.index + 1] - values[s.index]) * s.fraction;
}

Quat RotationCurve::sample(float time) const {
    if (times.empty()) return identityRotation();
    const Segment s = findSegment(times, time, interpolation);
    if (!euler.empty()) {
        if (s.fraction == 0) return eulerToQuat(euler[s.index]);
        return eulerToQuat(euler[s.index] + (euler[s.index + 1] - euler[s.index]) * s.fraction);
    }
    if (s.fraction == 0) return quats[s.index];
    return slerp(quats[s.index], quats[s.index + 1], s.fraction);
}

}  // namespace pavouk
