#pragma once
// Blends the samples of several playing clips into the local placements of a model's child objects.
//
// Each child a clip names is a binding: found by path below the playing object (and found again
// when it is missing or was destroyed), with its rest placement (taken when first found: what
// additive clips add to) and a base placement (what a channel blends with while the weights of the
// clips moving it add up to less than 1). Only channels that some clip moves this frame are written,
// so a placement the game sets on a part no playing clip touches is left alone.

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
    /// Finds bindings whose child is missing; warns once per path that is not below `root`.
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
    /// Writes every channel some clip moved this frame.
    void apply();

    [[nodiscard]] std::size_t bindingCount() const { return bindings_.size(); }

private:
    struct Binding {
        std::string path;
        std::string firstClip;  // for the warning about a missing child
        ObjectRef target;
        bool found = false;
        bool warned = false;
        LocalPose rest;
        LocalPose base;
        LocalPose out;
        bool movedPosition = false, movedRotation = false, movedScale = false;
        Vec3 position{0};
        Vec4 rotation{0};
        Vec3 scale{0};
        float positionWeight = 0, rotationWeight = 0, scaleWeight = 0;
        bool hasPosition = false, hasRotation = false, hasScale = false;  // in this layer
    };

    std::vector<Binding> bindings_;
};

}  // namespace pavouk
