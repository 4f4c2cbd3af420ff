/*
 * Blends clip samples into child placements in stages: bind() turns track paths into indices,
 * refresh() finds the children, add() gathers weighted sums per channel, endLayer() folds them
 * into each binding's `out`, and apply() writes `out` to the transforms. A frame runs as
 * refresh(), begin(), then beginLayer(), add() and endLayer() per layer, and last apply(). Frame
 * and layer counters mark which bindings are already reset, so only those a clip reaches are
 * cleared. writeAlone() skips the sums and writes one clip's samples directly.
 */
#include "anim/pose_mixer.h"

#include "core/log.h"
#include "core/scene_object.h"
#include "core/world.h"

namespace pavouk {

namespace {

LocalPose placementOf(const SceneObject& o) {
    const Transform& t = o.transform();
    return {t.localPosition(), t.localRotation(), t.localScale()};
}

Vec4 asVec4(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}

// Falls back when the sum has almost no length, as when opposite rotations cancel, since dividing
// by it would give no usable rotation. The negated test catches NaN as well. Vec4 keeps w last
// while the Quat constructor takes it first.
Quat normalizedQuat(const Vec4& v, const Quat& fallback) {
    const float len = glm::length(v);
    if (!(len > 1e-8f)) return fallback;
    return Quat(v.w / len, v.x / len, v.y / len, v.z / len);
}

}  // namespace

// Clips that name the same path share one binding, which is how their samples meet in the same
// sums. Two tracks of one clip with the same path also get the same index twice.
std::vector<int> PoseMixer::bind(const AnimationClip& clip) {
    std::vector<int> out;
    out.reserve(clip.tracks.size());
    for (const ClipTrack& track : clip.tracks) {
        int index = -1;
        for (std::size_t i = 0; i < bindings_.size(); ++i)
            if (bindings_[i].path == track.path) index = static_cast<int>(i);
        if (index < 0) {
            Binding b;
            b.path = track.path;
            b.firstClip = clip.name;
            bindings_.push_back(std::move(b));
            // Makes the next refresh() look the new child up even if nothing was destroyed
            // meanwhile.
            allFound_ = false;
            index = static_cast<int>(bindings_.size()) - 1;
        }
        out.push_back(index);
    }
    // The frame's scratch holds every bound clip without growing while playing.
    frameTouched_.reserve(bindings_.size());
    layerTouched_.reserve(bindings_.size());
    spans_.reserve(clip.keyTimes.size());  // never shrinks
    return out;
}

void PoseMixer::refresh(SceneObject& root, Log& log) {
    const std::uint64_t destroyed = root.world().destroyedObjects();
    // `live` is a plain pointer, so it may be reused only while no object at all has been
    // destroyed since it was checked.
    if (allFound_ && destroyed == checkedAtDestroyed_) return;
    checkedAtDestroyed_ = destroyed;
    allFound_ = true;
    for (Binding& b : bindings_) {
        if (SceneObject* live = b.target.get()) {
            b.live = live;
            continue;
        }
        b.live = nullptr;
        SceneObject* o = root.find(b.path);
        if (!o) {
            b.found = false;
            allFound_ = false;
            // The flag is not cleared when the child is found, so a part that comes and goes is
            // reported once.
            if (!b.warned) {
                b.warned = true;
                log.warning("ANIM: '", root.name(), "': clip \"", b.firstClip, "\" moves \"", b.path,
                            "\", which is not below this object; that track does nothing until it appears");
            }
            continue;
        }
        b.target = o;
        b.live = o;
        b.found = true;
        // Taken anew when a destroyed child is replaced, so additive clips build on the placement
        // of the new object.
        b.rest = placementOf(*o);
        b.base = b.rest;
    }
}

void PoseMixer::captureBase() {
    for (Binding& b : bindings_)
        if (SceneObject* o = b.target.get()) b.base = placementOf(*o);
}

void PoseMixer::begin() {
    // Advancing the counter outdates the stamp of every binding at once, without visiting them. It
    // moves before use, so a new binding's stamp of 0 differs from the first frame's 1.
    ++frame_;
    frameTouched_.clear();
}

void PoseMixer::beginLayer() {
    ++layer_;
    layerTouched_.clear();
}

void PoseMixer::resetForFrame(Binding& b, int index) {
    b.frame = frame_;
    b.out = b.base;
    b.movedPosition = b.movedRotation = b.movedScale = false;
    frameTouched_.push_back(index);
}

// Clears only the sums and leaves `out` alone, because it holds the result of the layers below
// that this layer blends with.
void PoseMixer::resetForLayer(Binding& b, int index) {
    b.layer = layer_;
    b.position = Vec3(0);
    b.rotation = Vec4(0);
    b.scale = Vec3(0);
    b.positionWeight = b.rotationWeight = b.scaleWeight = 0;
    b.hasPosition = b.hasRotation = b.hasScale = false;
    layerTouched_.push_back(index);
}

// The spans belong to one clip at one time; the next add() or writeAlone() overwrites them, so
// sample before calling either.
void PoseMixer::findSpans(const AnimationClip& clip, float clipTime) {
    // Each list of key times is searched once for the whole clip.
    spans_.resize(clip.keyTimes.size());
    for (std::size_t k = 0; k < clip.keyTimes.size(); ++k)
        spans_[k] = findKeySpan(clip.keyTimes[k], clipTime);
}

void PoseMixer::add(const AnimationClip& clip, const std::vector<int>& bindings, float clipTime,
                    float weight) {
    // Turns away negative and NaN weights but lets 0 through.
    if (!(weight >= 0)) return;
    findSpans(clip, clipTime);
    for (std::size_t i = 0; i < clip.tracks.size() && i < bindings.size(); ++i) {
        if (bindings[i] < 0) continue;
        Binding& b = bindings_[static_cast<std::size_t>(bindings[i])];
        if (!b.found) continue;
        touch(b, bindings[i]);
        const ClipTrack& track = clip.tracks[i];
        if (!track.position.empty()) {
            Vec3 p = track.position.sample(spanOf(track.positionTimes, track.position.times, clipTime));
            // The rest is added before weighting, so additive and plain clips sum alike as full
            // placements. With rest 2, offset 0.5 and weight 0.4 this adds 1.0; endLayer() takes
            // the other 0.6 from the value below, and if that is 2 the result is 2.2.
            if (clip.additive) p += b.rest.position;
            b.position += p * weight;
            b.positionWeight += weight;
            b.hasPosition = true;
        }
        if (!track.rotation.empty()) {
            Quat q = track.rotation.sample(spanOf(track.rotationTimes, track.rotation.times, clipTime));
            // Multiplying on the right turns the child about its own axes as they stand at rest.
            if (clip.additive) q = b.rest.rotation * q;
            // Sum on one hemisphere (that of the clips already added, else of the value below), or
            // the mix takes the long way round.
            const Vec4 ref = b.rotationWeight > 0 ? b.rotation : asVec4(b.out.rotation);
            if (glm::dot(asVec4(q), ref) < 0) q = -q;
            b.rotation += asVec4(q) * weight;
            b.rotationWeight += weight;
            b.hasRotation = true;
        }
        if (!track.scale.empty()) {
            Vec3 s = track.scale.sample(spanOf(track.scaleTimes, track.scale.times, clipTime));
            // Additive scales are factors, so a key of 1 keeps the rest scale.
            if (clip.additive) s *= b.rest.scale;
            b.scale += s * weight;
            b.scaleWeight += weight;
            b.hasScale = true;
        }
    }
}

// Compares every pair and ignores negative indices. With a repeated child, writeAlone() would let
// the last track win where the sums mix both.
bool PoseMixer::bindsEachOnce(const std::vector<int>& bindings) {
    for (std::size_t i = 0; i < bindings.size(); ++i)
        for (std::size_t j = i + 1; j < bindings.size(); ++j)
            if (bindings[i] >= 0 && bindings[i] == bindings[j]) return false;
    return true;
}

void PoseMixer::writeAlone(const AnimationClip& clip, const std::vector<int>& bindings, float clipTime) {
    // What the sums give for one weight of 1: each value itself (x · 1 / 1 is x), the rotation on
    // the hemisphere of the base, each written only where the clip has keys.
    findSpans(clip, clipTime);
    for (std::size_t i = 0; i < clip.tracks.size() && i < bindings.size(); ++i) {
        if (bindings[i] < 0) continue;
        // Read only: stamps, sums and touched lists stay as they were, so nothing written here is
        // queued for apply().
        const Binding& b = bindings_[static_cast<std::size_t>(bindings[i])];
        if (!b.found || !b.live) continue;
        const ClipTrack& track = clip.tracks[i];
        Transform& t = b.live->transform();
        if (!track.position.empty()) {
            Vec3 p = track.position.sample(spanOf(track.positionTimes, track.position.times, clipTime));
            if (clip.additive) p += b.rest.position;
            t.setLocalPosition(p);
        }
        if (!track.rotation.empty()) {
            Quat q = track.rotation.sample(spanOf(track.rotationTimes, track.rotation.times, clipTime));
            if (clip.additive) q = b.rest.rotation * q;
            if (glm::dot(asVec4(q), asVec4(b.base.rotation)) < 0) q = -q;
            t.setLocalRotation(q);  // which normalizes it
        }
        if (!track.scale.empty()) {
            Vec3 s = track.scale.sample(spanOf(track.scaleTimes, track.scale.times, clipTime));
            if (clip.additive) s *= b.rest.scale;
            t.setLocalScale(s);
        }
    }
}

void PoseMixer::endLayer(float layerWeight, bool normalize) {
    // A layer without weight leaves `out` and the moved flags untouched, so it does not cause its
    // channels to be written.
    if (!(layerWeight > 0)) return;
    for (const int index : layerTouched_) {
        Binding& b = bindings_[static_cast<std::size_t>(index)];
        if (b.hasPosition) {
            const float w = b.positionWeight;
            // Weights short of 1 are filled up from below: x = 4 at 0.25 and x = 2 at 0.5 sum to 2
            // with w = 0.75, and a value below of 8 adds 8 · 0.25, giving 4.
            const Vec3 v =
                w >= 1 ? (normalize ? b.position / w : b.position) : b.position + b.out.position * (1 - w);
            b.out.position = layerWeight >= 1 ? v : lerp(b.out.position, v, layerWeight);
            // Set even if all clip weights were 0, so a faded-out channel is written back to the
            // value below.
            b.movedPosition = true;
        }
        if (b.hasRotation) {
            const float w = b.rotationWeight;
            Vec4 below = asVec4(b.out.rotation);
            // q and -q are the same rotation, but adding them with opposite signs would cancel
            // instead of blend.
            if (glm::dot(below, b.rotation) < 0) below = -below;
            const Vec4 sum = w >= 1 ? b.rotation : b.rotation + below * (1 - w);
            // Normalizing also removes any excess weight, which is why `normalize` plays no part
            // for rotations.
            const Quat v = normalizedQuat(sum, b.out.rotation);
            b.out.rotation = layerWeight >= 1 ? v : slerp(b.out.rotation, v, layerWeight);
            b.movedRotation = true;
        }
        if (b.hasScale) {
            const float w = b.scaleWeight;
            const Vec3 v = w >= 1 ? (normalize ? b.scale / w : b.scale) : b.scale + b.out.scale * (1 - w);
            b.out.scale = layerWeight >= 1 ? v : lerp(b.out.scale, v, layerWeight);
            b.movedScale = true;
        }
    }
}

void PoseMixer::apply() {
    for (const int index : frameTouched_) {
        Binding& b = bindings_[static_cast<std::size_t>(index)];
        SceneObject* o = b.found ? b.live : nullptr;
        if (!o) continue;
        Transform& t = o->transform();
        // Flags are per channel: a child moved only by rotation keys keeps the position and scale
        // it has.
        if (b.movedPosition) t.setLocalPosition(b.out.position);
        if (b.movedRotation) t.setLocalRotation(b.out.rotation);
        if (b.movedScale) t.setLocalScale(b.out.scale);
    }
}

}  // namespace pavouk
