#pragma once
// Animation clips: keyframed local placements of a model's child objects, found by path below the
// object that plays the clip, plus named events at points of the clip's time.

#include <memory>
#include <string>
#include <vector>

#include "anim/wrap_mode.h"
#include "core/math.h"
#include "core/name.h"
#include "core/value.h"

namespace pavouk {

/// How a curve moves between two keys.
enum class Interpolation { Linear, Step };

/// Where a time falls in a list of key times: the key at or before it and the fraction toward the
/// next key (0 before the first key and from the last one on).
struct KeySpan {
    std::size_t index = 0;
    float fraction = 0;
};
/// `times` not empty and not decreasing.
[[nodiscard]] KeySpan findKeySpan(const std::vector<float>& times, float time);

/// Keys of a position or scale: times in seconds, not decreasing, one value per time.
struct Vec3Curve {
    std::vector<float> times;
    std::vector<Vec3> values;
    Interpolation interpolation = Interpolation::Linear;

    [[nodiscard]] bool empty() const { return times.empty(); }
    /// The value at `time`: the first key before the first time, the last after the last one.
    [[nodiscard]] Vec3 sample(float time) const;
    /// The value at a span of `times` (not empty) found already.
    [[nodiscard]] Vec3 sample(KeySpan at) const;
};

/// Keys of a rotation, either as Euler angles in degrees (interpolated angle by angle, so a key
/// pair 0 → 360 turns a full round) or as quaternions (interpolated along the shorter arc).
struct RotationCurve {
    std::vector<float> times;
    std::vector<Vec3> euler;  ///< one per time when the keys are Euler angles
    std::vector<Quat> quats;  ///< one per time when the keys are quaternions
    Interpolation interpolation = Interpolation::Linear;

    [[nodiscard]] bool empty() const { return times.empty(); }
    [[nodiscard]] Quat sample(float time) const;
    /// The rotation at a span of `times` (not empty) found already.
    [[nodiscard]] Quat sample(KeySpan at) const;

    /// Converts Euler keys once for sampling: each key's rotation, and per pair of keys the cosine and
    /// sine of the first key's half angles with the half change toward the next, so that a sample
    /// between them needs no library trigonometry. The values sampled stay those of the angles
    /// interpolated one by one (within float rounding). Call again after changing the keys.
    void prepare();

private:
    struct EulerSpan {
        Vec3 cos0{1}, sin0{0};  // of the first key's half angles, radians
        Vec3 halfStep{0};       // half the change of each angle toward the next key, radians
        // The rotation is linear in each angle's half-angle cosine and sine. With one or two
        // angles changing (most pairs of keys) it is the first key's rotation times the cosines of
        // their half changes, plus `turnedA`, `turnedB`, `turnedAB` times the other products.
        int changing = 0;  // how many angles change
        int axisA = -1, axisB = -1;
        Quat turnedA{0, 0, 0, 0}, turnedB{0, 0, 0, 0}, turnedAB{0, 0, 0, 0};
    };
    std::vector<Quat> keyRotations_;  // eulerToQuat of each Euler key, once prepared
    std::vector<EulerSpan> spans_;    // one per pair of keys, once prepared
};

/// The keys of one child object. An empty path is the playing object itself.
struct ClipTrack {
    std::string path;  ///< "/"-separated names below the playing object, e.g. "LegL1/Upper"
    Vec3Curve position;
    RotationCurve rotation;
    Vec3Curve scale;
    /// Index into the clip's `keyTimes` of each curve's key times (-1: empty, or not prepared).
    int positionTimes = -1, rotationTimes = -1, scaleTimes = -1;
};

/// A named call made on the playing object's components when the clip's time passes `time`.
struct ClipEvent {
    float time = 0;
    std::string function;  ///< operation name, e.g. "Attack"
    Name operation;        ///< the same, interned
    Value argument;        ///< none, or the one argument the operation takes
};

/// One clip. Shared, read-only, between every player that uses it.
struct AnimationClip {
    std::string name;
    float length = 0;  ///< seconds; above 0
    WrapMode wrapMode = WrapMode::Default;
    /// Keys are offsets from each child's rest placement (position added, rotation applied after the
    /// rest rotation, scale multiplied), so the clip fits a model whatever its parts' own placement.
    bool additive = false;
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events;  ///< sorted by time
    std::string source;             ///< content path of the file it came from, for log lines

    /// The distinct key-time lists of the tracks' curves (most clips key every part at the same
    /// times), so that a sample finds its place in each list once, not once per curve. Filled by
    /// prepare(), with the curves' own conversion; loaders call it, clips built by hand may.
    std::vector<std::vector<float>> keyTimes;
    void prepare();
};

using ClipPtr = std::shared_ptr<const AnimationClip>;
/// The clips of one file, in file order.
using ClipSet = std::vector<ClipPtr>;

/// A rest placement and the value a track gives on top of it.
struct LocalPose {
    Vec3 position{0};
    Quat rotation = identityRotation();
    Vec3 scale{1};
};

}  // namespace pavouk
