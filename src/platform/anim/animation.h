#pragma once
// The clip animation player: plays named clips on the child objects of its object, one at a time or
// cross-faded by weight, on game time (standing still at time scale 0).
//
//     auto* anim = getComponent<Animation>();
//     (*anim)["fire"].speed = fireAnimSpeed;
//     anim->play("fire");                       // stops the others
//     anim->crossFade("walk");                  // fades the others out over 0.3 s
//     if (!anim->isPlaying()) ...               // a Once clip stops at its length ÷ speed
//
// Clips come from the files listed in `clips` (all clips of each file, or "file#name" for one). Each
// track's child is found by path below this object when the player first samples, and found again
// whenever it is missing. Sampling happens in lateUpdate, after every update of the frame, so a clip
// started in update shows in the same frame. Events of a clip call operations on this object's
// components as its time passes them, also while culled.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "anim/animation_state.h"
#include "anim/clip_events.h"
#include "anim/pose_mixer.h"
#include "core/component.h"

namespace pavouk {

class AnimationVisibility;

/// When a clip player animates.
enum class AnimationCullingType {
    AlwaysAnimate,     ///< always
    BasedOnRenderers,  ///< only while its model is visible; time and events still run
};

}  // namespace pavouk

template <>
struct pavouk::EnumTraits<pavouk::AnimationCullingType> {
    static constexpr std::array values{
        std::pair{std::string_view("AlwaysAnimate"), AnimationCullingType::AlwaysAnimate},
        std::pair{std::string_view("BasedOnRenderers"), AnimationCullingType::BasedOnRenderers}};
};

namespace pavouk {

class Animation : public Component {
public:
    static constexpr std::string_view kTypeName = "Animation";
    static void describe(TypeBuilder<Animation>& t);

    /// Cross-fade time used when none is given, seconds.
    static constexpr float kDefaultFadeLength = 0.3f;

    // ---- fields (scene files) ----
    /// Clip files ("anims/spider.json", "anims/spider.glb"); every clip of each is added. Entries
    /// added later load on the next call. From code, "anims/x.json#walk" adds one clip of a file
    /// (scene files check that each entry names a file, so they list whole files).
    std::vector<AssetRef> clips;
    std::string clip;                       ///< the default clip's name
    bool playAutomatically = true;          ///< play `clip` whenever the player is enabled and nothing plays
    WrapMode wrapMode = WrapMode::Default;  ///< for clips and states whose own mode is Default
    AnimationCullingType cullingType = AnimationCullingType::AlwaysAnimate;

    /// Overrides the world's AnimationVisibility for this player (tests, special cases).
    std::function<bool()> visibility;
    /// Detail by distance (set from code, not scene files): the pose is written one frame in this
    /// many, the frames staggered over the players by object. Clip times, fades and events still
    /// advance every frame, and a frame in which a clip ends always writes. 1: every frame.
    int poseInterval = 1;

    // ---- playing ----
    /// Plays a clip at full weight and stops all others. A clip already playing is not rewound.
    /// An unknown name is logged once and changes nothing; returns whether the clip exists.
    bool play(std::string_view name);
    /// Plays the default clip.
    bool play();
    /// Fades a clip in and all others out over `fadeLength` seconds; a clip already playing is not
    /// rewound. Unknown names as for play().
    bool crossFade(std::string_view name, float fadeLength = kDefaultFadeLength);
    /// Fades one clip's weight toward `targetWeight` without touching the others.
    bool blend(std::string_view name, float targetWeight = 1, float fadeLength = kDefaultFadeLength);
    /// Stops every clip (rewinding it); the pose stays where it is.
    void stop();
    /// Stops one clip.
    void stop(std::string_view name);
    /// Sets every clip's time back to 0.
    void rewind();

    // ---- asking ----
    /// Any clip playing (a fading-out one too).
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] bool isPlaying(std::string_view name) const;
    [[nodiscard]] bool hasClip(std::string_view name) const;
    /// The state of a clip, or nullptr for an unknown name (not logged: for existence checks).
    [[nodiscard]] AnimationState* state(std::string_view name);
    [[nodiscard]] const AnimationState* state(std::string_view name) const;
    /// The state of a clip. An unknown name is logged once and answered with a detached stand-in
    /// (length 0) that can be written to harmlessly.
    AnimationState& operator[](std::string_view name);
    /// Length of a clip in seconds; 0 (logged once) for an unknown name.
    [[nodiscard]] float clipLength(std::string_view name) const;
    /// Every clip's state, in the order added.
    [[nodiscard]] const std::vector<std::unique_ptr<AnimationState>>& states() const;
    /// Whether the player would write its pose now: always, or its model is visible.
    [[nodiscard]] bool animatesNow() const;

    /// Adds a clip under its own name or `name`; a clip of that name already there is replaced.
    void addClip(ClipPtr clip, std::string name = {});
    /// Writes the pose of the current states now, without advancing time.
    void sample();

    void onEnable() override;
    void lateUpdate() override;

private:
    /// This frame writes the pose under poseInterval.
    [[nodiscard]] bool poseDue() const;
    void ensureLoaded() const;
    void load();
    [[nodiscard]] AnimationState* find(std::string_view name) const;  // without loading
    void warnUnknown(std::string_view name, std::string_view what) const;
    void stopState(AnimationState& s) const;
    void startState(AnimationState& s) const;
    void writePose();
    void step(float dt);

    std::vector<AssetRef> loadedRefs_;  // the `clips` already loaded; new entries load on next use
    std::vector<std::unique_ptr<AnimationState>> states_;
    PoseMixer mixer_;
    AnimationState standIn_;
    mutable std::unordered_set<std::string> warnedNames_;
    std::unordered_set<std::string> warnedEvents_;
    std::vector<PassedEvent> passed_;                            // scratch, kept between frames
    std::vector<std::pair<ClipPtr, const ClipEvent*>> pending_;  // events to call after the pose is written
    std::vector<AnimationState*> ended_;
    mutable const AnimationVisibility* visibilityService_ = nullptr;
};

}  // namespace pavouk
