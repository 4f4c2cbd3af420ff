#pragma once
// The playing state of one clip on one clip player: its time, speed, wrap mode and blend weight.

#include <string>
#include <vector>

#include "anim/clip.h"

namespace pavouk {

class Animation;

/// One clip's state on an Animation. Its members may be set freely (speed before play, time to seek,
/// wrapMode to change how it ends); the player advances and samples it.
class AnimationState {
public:
    AnimationState() = default;
    AnimationState(ClipPtr clip, std::string name) : clip_(std::move(clip)), name_(std::move(name)) {
        if (clip_) wrapMode = clip_->wrapMode;
    }

    float speed = 1;                        ///< playback speed; negative plays backwards
    WrapMode wrapMode = WrapMode::Default;  ///< Default: the clip's own, then the player's
    float time = 0;        ///< seconds since the start; keeps growing past the length for looping modes
    float weight = 0;      ///< blend weight, 0..1 (moved by cross-fades)
    bool enabled = false;  ///< playing: advanced and sampled

    /// The clip's name on this player.
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const ClipPtr& clip() const { return clip_; }
    /// Seconds of the clip; 0 for the stand-in returned for an unknown name.
    [[nodiscard]] float length() const { return clip_ ? clip_->length : 0; }
    /// time ÷ length: 1 at the end of the first round, above 1 later for looping modes.
    [[nodiscard]] float normalizedTime() const { return length() > 0 ? time / length() : 0; }
    void setNormalizedTime(float t) { time = t * length(); }

private:
    friend class Animation;
    ClipPtr clip_;
    std::string name_;
    std::vector<int> bindings_;  // pose bindings of the clip's tracks
    bool bindsEachOnce_ = true;  // no child twice among them: the pose may be written without sums
    float fadeTarget_ = 0;
    float fadeRate_ = 0;  // weight per second; 0: no fade under way
    bool fresh_ = false;  // started since the last advance: events at its start time count
};

}  // namespace pavouk
