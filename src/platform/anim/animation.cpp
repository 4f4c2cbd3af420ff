/*
 * Plays named clips on an object by keeping one state per clip with its time, weight and fade.
 * Lookups load the clips on demand, and play, crossFade and blend only change states. Each late
 * update then runs step, which advances the enabled states, collects passed events and finished
 * states, writes the pose through the mixer, stops what has finished and delivers the events last.
 * Stopping a state also resets its time and weight, so "enabled" alone tells whether it plays.
 */
#include "anim/animation.h"

#include <algorithm>

#include "anim/animation_library.h"
#include "anim/culling.h"
#include "core/log.h"
#include "core/world.h"

namespace pavouk {

void Animation::describe(TypeBuilder<Animation>& t) {
    t.field("clips", &Animation::clips)
        .field("clip", &Animation::clip)
        .field("playAutomatically", &Animation::playAutomatically)
        .field("wrapMode", &Animation::wrapMode)
        .field("cullingType", &Animation::cullingType);
}

// ---- loading ----

void Animation::ensureLoaded() const {
    // Loading is a cache fill: lookups on a const player may trigger it.
    if (clips != loadedRefs_) const_cast<Animation*>(this)->load();
}

// Only adds: references loaded before are skipped, and one taken out of the list keeps its states.
void Animation::load() {
    AnimationLibrary& library = AnimationLibrary::of(world());
    for (const AssetRef& ref : clips) {
        if (ref.empty() || std::find(loadedRefs_.begin(), loadedRefs_.end(), ref) != loadedRefs_.end())
            continue;
        for (const ClipPtr& c : *library.clips(ref.path)) {
            // Uses find rather than state, because state would call ensureLoaded and enter this
            // method again while loadedRefs_ is still out of date.
            if (find(c->name)) {
                world().log().warning("ANIM: '", object().name(), "': a second clip named \"", c->name,
                                      "\" in ", ref.path, "; the first is kept");
                continue;
            }
            addClip(c);
        }
    }
    loadedRefs_ = clips;
}

// Unlike load, this replaces a state of the same name, which destroys the old one along with its
// time and weight; pointers to it must not be used afterwards. A null clip is ignored, and an
// empty name means the clip's own.
void Animation::addClip(ClipPtr c, std::string name) {
    if (!c) return;
    if (name.empty()) name = c->name;
    auto fresh = std::make_unique<AnimationState>(c, name);
    fresh->bindings_ = mixer_.bind(*c);
    fresh->bindsEachOnce_ = PoseMixer::bindsEachOnce(fresh->bindings_);
    for (auto& s : states_)
        if (s->name() == name) {
            s = std::move(fresh);
            return;
        }
    states_.push_back(std::move(fresh));
}

void Animation::warnUnknown(std::string_view name, std::string_view what) const {
    // One warning per name and player, whatever the operation, so a call repeated each frame does
    // not flood the log.
    if (!warnedNames_.insert(std::string(name)).second) return;
    std::string known;
    for (const auto& s : states_) known += (known.empty() ? "" : ", ") + s->name();
    world().log().warning("ANIM: '", object().name(), "': no clip named \"", name, "\" ", what,
                          " (clips: ", known.empty() ? "none" : known, ")");
}

// ---- playing ----

void Animation::startState(AnimationState& s) const {
    // A state that is already running keeps its time, so playing it again does not restart it.
    if (!s.enabled) {
        s.enabled = true;
        s.fresh_ = true;
    }
}

void Animation::stopState(AnimationState& s) const {
    s.enabled = false;
    s.time = 0;
    s.weight = 0;
    s.fadeTarget_ = 0;
    s.fadeRate_ = 0;
    s.fresh_ = false;
}

bool Animation::play(std::string_view name) {
    AnimationState* target = state(name);
    if (!target) {
        warnUnknown(name, "to play");
        return false;
    }
    // Reached only for a known name, so a misspelt one leaves the current clips playing.
    for (auto& s : states_)
        if (s.get() != target) stopState(*s);
    startState(*target);
    target->weight = 1;
    target->fadeTarget_ = 1;
    target->fadeRate_ = 0;
    return true;
}

bool Animation::play() {
    if (clip.empty()) return false;
    return play(clip);
}

bool Animation::crossFade(std::string_view name, float fadeLength) {
    AnimationState* target = state(name);
    if (!target) {
        warnUnknown(name, "to cross-fade to");
        return false;
    }
    // Written as a negation so that NaN, like zero and negative lengths, switches at once.
    if (!(fadeLength > 0)) return play(name);
    // While the weights add up to less than 1 the rest of the pose is the one shown now.
    mixer_.refresh(object(), world().log());
    mixer_.captureBase();
    const float rate = 1 / fadeLength;
    for (auto& s : states_) {
        if (s.get() == target || !s->enabled) continue;
        s->fadeTarget_ = 0;
        s->fadeRate_ = rate;
    }
    startState(*target);
    target->fadeTarget_ = 1;
    // A rate of 0 means no fade; a target already at full weight needs none.
    target->fadeRate_ = target->weight < 1 ? rate : 0;
    return true;
}

bool Animation::blend(std::string_view name, float targetWeight, float fadeLength) {
    AnimationState* target = state(name);
    if (!target) {
        warnUnknown(name, "to blend");
        return false;
    }
    startState(*target);
    target->fadeTarget_ = std::clamp(targetWeight, 0.0f, 1.0f);
    if (fadeLength > 0) {
        // The rate covers a full swing from 0 to 1, so a smaller change ends sooner: from 0 to 0.5
        // with a fade length of 0.4 the rate is 2.5 and the fade takes 0.2 seconds.
        target->fadeRate_ = 1 / fadeLength;
    } else {
        target->weight = target->fadeTarget_;
        target->fadeRate_ = 0;
    }
    return true;
}

void Animation::stop() {
    ensureLoaded();
    for (auto& s : states_) stopState(*s);
}

void Animation::stop(std::string_view name) {
    if (AnimationState* s = state(name)) stopState(*s);
}

void Animation::rewind() {
    ensureLoaded();
    // Enabled states play on from the start; the pose itself changes only when it is next written.
    for (auto& s : states_) s->time = 0;
}

// ---- asking ----

bool Animation::isPlaying() const {
    ensureLoaded();
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled; });
}

bool Animation::isPlaying(std::string_view name) const {
    const AnimationState* s = state(name);
    return s && s->enabled;
}

bool Animation::hasClip(std::string_view name) const {
    return state(name) != nullptr;
}

AnimationState* Animation::find(std::string_view name) const {
    for (const auto& s : states_)
        if (s->name() == name) return s.get();
    return nullptr;
}

AnimationState* Animation::state(std::string_view name) {
    ensureLoaded();
    return find(name);
}

const AnimationState* Animation::state(std::string_view name) const {
    return const_cast<Animation*>(this)->state(name);
}

AnimationState& Animation::operator[](std::string_view name) {
    if (AnimationState* s = state(name)) return *s;
    warnUnknown(name, "on this player");
    standIn_ = AnimationState();
    return standIn_;
}

float Animation::clipLength(std::string_view name) const {
    if (const AnimationState* s = state(name)) return s->length();
    warnUnknown(name, "to measure");
    return 0;
}

const std::vector<std::unique_ptr<AnimationState>>& Animation::states() const {
    ensureLoaded();
    return states_;
}

bool Animation::poseDue() const {
    const auto frame = static_cast<std::uint64_t>(std::max<std::int64_t>(world().time().frameCount, 0));
    // The handle index shifts the frames so that players with the same interval do not all write
    // together: with interval 3, index 4 writes on frames 2, 5 and 8, index 5 on 1, 4 and 7. The
    // interval must not be 0; step asks only when it is above 1.
    return (frame + object().handle().index) % static_cast<std::uint64_t>(poseInterval) == 0;
}

bool Animation::animatesNow() const {
    if (cullingType == AnimationCullingType::AlwaysAnimate) return true;
    if (visibility) return visibility();
    // A service, once added, stays as long as the world: looked up until found, then kept.
    if (!visibilityService_) visibilityService_ = world().service<AnimationVisibility>();
    // Without a visibility service the player animates.
    return !visibilityService_ || visibilityService_->isVisible(object());
}

// ---- the frame ----

void Animation::onEnable() {
    ensureLoaded();
    // A state that is already enabled carries on instead of giving way to the default clip.
    if (playAutomatically && !clip.empty() && !isPlaying()) play(clip);
}

void Animation::lateUpdate() {
    if (!isPlaying()) return;
    step(world().time().deltaTime);
}

void Animation::sample() {
    // Poses the object at the states' present times without advancing them or raising events, and
    // regardless of culling and poseInterval.
    ensureLoaded();
    writePose();
}

void Animation::writePose() {
    mixer_.refresh(object(), world().log());
    // Mostly one clip plays alone at full weight (no fade under way): written without the sums.
    const AnimationState* alone = nullptr;
    int enabled = 0;
    for (const auto& s : states_)
        if (s->enabled && ++enabled == 1) alone = s.get();
    // The exact comparison with 1 works because play assigns 1 and a finished fade lands exactly
    // on its target.
    if (enabled == 1 && alone->weight == 1 && alone->bindsEachOnce_) {
        const WrapMode mode = resolveWrapMode(alone->wrapMode, alone->clip()->wrapMode, wrapMode);
        mixer_.writeAlone(*alone->clip(), alone->bindings_, wrapClipTime(mode, alone->time, alone->length()));
        return;
    }
    mixer_.begin();
    mixer_.beginLayer();
    for (const auto& s : states_) {
        if (!s->enabled) continue;
        const WrapMode mode = resolveWrapMode(s->wrapMode, s->clip()->wrapMode, wrapMode);
        mixer_.add(*s->clip(), s->bindings_, wrapClipTime(mode, s->time, s->length()), s->weight);
    }
    mixer_.endLayer(1, true);
    mixer_.apply();
}

void Animation::step(float dt) {
    ended_.clear();
    pending_.clear();
    for (auto& sp : states_) {
        AnimationState& s = *sp;
        if (!s.enabled) continue;
        const float length = s.length();
        const WrapMode mode = resolveWrapMode(s.wrapMode, s.clip()->wrapMode, wrapMode);
        const float from = s.time;
        s.time += dt * s.speed;
        // The time is clamped before events are collected: at length 1, a step from 0.95 by 0.1
        // gives 1, not 1.05. Played backwards, the clip ends at 0 instead.
        if (mode == WrapMode::Once) {
            if (s.speed >= 0 && s.time >= length) {
                s.time = length;
                ended_.push_back(&s);
            } else if (s.speed < 0 && s.time <= 0) {
                s.time = 0;
                ended_.push_back(&s);
            }
        }
        passed_.clear();
        collectPassedEvents(*s.clip(), mode, from, s.time, s.fresh_, passed_);
        for (const PassedEvent& p : passed_) pending_.emplace_back(s.clip(), p.event);
        // A step of no time, as while the time scale is 0, leaves the mark set for the first step
        // that moves.
        if (dt != 0) s.fresh_ = false;
        if (s.fadeRate_ > 0) {
            s.weight = moveTowards(s.weight, s.fadeTarget_, s.fadeRate_ * dt);
            if (s.weight == s.fadeTarget_) {
                s.fadeRate_ = 0;
                // A Once clip can end and fade out in the same step and be listed twice; stopping
                // it again changes nothing.
                if (s.weight == 0) ended_.push_back(&s);
            }
        }
    }
    // A Once clip shows its last key in the frame it ends; then it stops and rewinds.
    if (animatesNow() && (poseInterval <= 1 || !ended_.empty() || poseDue())) writePose();
    // Stopping waits until the pose is written, since it clears the time and weight the pose
    // needs. It comes before the events, so a handler that plays a clip again is not undone, and
    // one that adds clips cannot disturb the loops over the states.
    for (AnimationState* s : ended_) stopState(*s);
    for (const auto& [c, e] : pending_) deliverEvent(object(), *c, *e, warnedEvents_);
}

}  // namespace pavouk
