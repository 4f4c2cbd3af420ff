#pragma once
// Blends the samples of several playing clips into the local placements of a model's child objects.
//
// Each child a clip names is a binding: found by path below the playing object (and found again
// when it is missing or was destroyed), with its rest placement (taken when first found: what
// additive clips add to) and a base placement (what a channel blends with while the weights of the
// clips moving it add up to less than 1). Only channels that some clip moves this frame are written,
// so a placement the game sets on a part no playing clip touches is left alone.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "anim/clip.h"
#include "core/refs.h"

namespace pavouk {

class Log;
class SceneObject;

class PoseMixer {
public:
    /// Bindings of a clip's tracks, one index per track.
    [[nodiscard]] std::vector<int> bind(const AnimationClip& clip);
    /// Finds bindings whose child is missing; warns once per path that is not below `root`. Looks
    /// nothing up while every binding has its child and no object was destroyed since the last call.
    void refresh(SceneObject& root, Log& log);
    /// The base of every found binding becomes its current placement (a fade starts from here).
    void captureBase();

    /// Starts a frame: every channel starts from its base, untouched.
    void begin();
    /// Starts collecting the clips of one layer.
    void beginLayer();
    /// Adds a clip sampled at `clipTime` (already wrapped) with a weight. A weight of 0 still claims the
    /// clip's channels, which then show the value below (a clip faded out lets go of its parts there).
    void add(const AnimationClip& clip, const std::vector<int>& bindings, float clipTime, float weight);
    /// Folds the layer into the result by `layerWeight`. Per channel, weights below 1 leave the rest
    /// to the value below; with `normalize`, weights above 1 are scaled down to add up to 1.
    void endLayer(float layerWeight, bool normalize);
    /// Writes every channel some clip moved this frame, on the children the last refresh() found
    /// (call both in the same pose write).
    void apply();

    /// The whole of begin, beginLayer, add at weight 1, endLayer(1, …) and apply for a clip played
    /// alone at full weight (the common case), without the sums: writes the same values (rotations
    /// within rounding: they are normalized once, not twice). The clip's
    /// bindings must name each child at most once (see bindsEachOnce); call after refresh().
    void writeAlone(const AnimationClip& clip, const std::vector<int>& bindings, float clipTime);
    /// No child appears twice among `bindings`, so that writeAlone may be used for them.
    [[nodiscard]] static bool bindsEachOnce(const std::vector<int>& bindings);

    [[nodiscard]] std::size_t bindingCount() const { return bindings_.size(); }

private:
    // What a pose write reads first and together: a clip alone at full weight (writeAlone) needs
    // only the first cache line (the child, the flags and the base), a blend the rest up to `rest`.
    struct Binding {
        SceneObject* live = nullptr;  // the child the last refresh() found
        std::uint32_t frame = 0;      // out was reset to base in this frame (see begin())
        std::uint32_t layer = 0;      // the sums were reset in this layer (see beginLayer())
        bool found = false;
        bool movedPosition = false, movedRotation = false, movedScale = false;
        bool hasPosition = false, hasRotation = false, hasScale = false;  // in this layer
        bool warned = false;
        LocalPose base;
        float positionWeight = 0, rotationWeight = 0, scaleWeight = 0;
        Vec3 position{0};
        Vec4 rotation{0};
        Vec3 scale{0};
        LocalPose out;
        LocalPose rest;
        ObjectRef target;
        std::string path;
        std::string firstClip;  // for the warning about a missing child
    };

    /// Readies a binding for this frame's and this layer's sums the first time a clip reaches it,
    /// so that parts no playing clip moves cost nothing.
    void touch(Binding& b, int index) {
        if (b.frame != frame_) resetForFrame(b, index);
        if (b.layer != layer_) resetForLayer(b, index);
    }
    void resetForFrame(Binding& b, int index);
    void resetForLayer(Binding& b, int index);
    void findSpans(const AnimationClip& clip, float clipTime);
    [[nodiscard]] KeySpan spanOf(int list, const std::vector<float>& times, float clipTime) const {
        return list >= 0 ? spans_[static_cast<std::size_t>(list)] : findKeySpan(times, clipTime);
    }

    std::vector<Binding> bindings_;
    // Every binding had its child at the last refresh(), when the world had destroyed this many
    // objects: until that count moves (or a binding is added) each child is still there.
    bool allFound_ = false;
    std::uint64_t checkedAtDestroyed_ = 0;
    std::uint32_t frame_ = 0, layer_ = 0;
    std::vector<int> frameTouched_, layerTouched_;  // bindings reached in this frame, this layer
    std::vector<KeySpan> spans_;                    // scratch: a clip's key lists at the time sampled
};

}  // namespace pavouk
