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

/// Keys of a position or scale: times in seconds, not decreasing, one value per time.
struct Vec3Curve {
    std::vector<float> times;
    std::vector<Vec3> values;
    Interpolation interpolation = Interpolation::Linear;

    [[nodiscard]] bool empty() const { return times.empty(); }
    /// The value at `time`: the first key before the first time, the last after the last one.
    [[nodiscard]] Vec3 sample(float time) const;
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
};

/// The keys of one child object. An empty path is the playing object itself.
struct ClipTrack {
    std::string path;  ///< "/"-separated names below the playing object, e.g. "LegL1/Upper"
    Vec3Curve position;
    RotationCurve rotation;
    Vec3Curve scale;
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
