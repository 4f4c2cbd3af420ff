/*
 * Runs one state machine per controller layer and mixes the resulting clips into a pose. The
 * controller is loaded on first use; reset() then builds the parameter values, layer runs and clip
 * bindings in the controller's own order, so one index serves both the definition and its running
 * data. Each lateUpdate moves the cursors, finishes or starts transitions, writes the pose if
 * visible, and delivers the collected events last. Calls such as play, crossFade and setTrigger
 * only change cursors and values, which the next lateUpdate turns into a pose.
 */
#include "anim/animator.h"

#include <algorithm>
#include <cmath>

#include "anim/animation_library.h"
#include "anim/culling.h"
#include "core/log.h"
#include "core/world.h"

namespace pavouk {

namespace {

std::string_view typeWord(ParameterType t) {
    switch (t) {
        case ParameterType::Float:
            return "a float";
        case ParameterType::Int:
            return "an int";
        case ParameterType::Bool:
            return "a bool";
        case ParameterType::Trigger:
            return "a trigger";
    }
    return "?";
}

}  // namespace

bool AnimatorStateInfo::isName(std::string_view n) const {
    if (this->name.empty()) return false;
    const std::int32_t h = animatorHash(n);
    return h == shortNameHash || h == fullPathHash;
}

void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .field("cullingMode", &Animator::cullingMode);
}

// ---- loading ----

void Animator::ensureLoaded() const {
    // Loading is a cache fill: queries on a const animator may trigger it.
    if (!loaded_) const_cast<Animator*>(this)->load();
}

void Animator::load() {
    // Set before anything can fail, so a missing or broken controller is tried and reported once
    // and not on every query.
    loaded_ = true;
    if (controller.empty()) {
        world().log().warning("ANIM: '", object().name(),
                              "': the Animator has no controller and does nothing");
        return;
    }
    controller_ = AnimationLibrary::of(world()).controller(controller.path);
    reset();
}

void Animator::setController(std::shared_ptr<const AnimatorController> c) {
    // Counts as loaded, or the next ensureLoaded() would replace this controller with the one
    // named by the path field.
    loaded_ = true;
    controller_ = std::move(c);
    // The bindings belong to the mixer they were made in, so the new mixer must be in place before
    // reset() binds the clips again.
    mixer_ = PoseMixer();
    reset();
}

// Puts every layer back to its default state and every parameter to its start value. Without a
// controller the lists stay empty, which makes the layer queries answer with their defaults.
void Animator::reset() {
    values_.clear();
    layers_.clear();
    bindings_.clear();
    if (!controller_) return;
    // All parameter types are stored as floats: a bool is 0 or 1, and a trigger starts unset
    // whatever default the controller gives it.
    for (const auto& p : controller_->parameters)
        values_.push_back(p.type == ParameterType::Trigger ? 0 : p.defaultValue);
    for (const auto& def : controller_->layers) {
        LayerRun run;
        // Default state, time 0 and fresh, so that events at the very start of the clip count in
        // the first advance.
        run.current = {def.defaultState, 0, true};
        run.weight = def.weight;
        layers_.push_back(run);
        // A state without a clip still gets an empty list; otherwise the state index used in
        // writePose() would point at another state's bindings.
        auto& layerBindings = bindings_.emplace_back();
        for (const auto& s : def.states)
            layerBindings.push_back(s.clip ? mixer_.bind(*s.clip) : std::vector<int>{});
    }
}

const AnimatorController* Animator::controllerData() const {
    ensureLoaded();
    return controller_.get();
}

// ---- parameters ----

int Animator::parameter(std::string_view name, ParameterType type, bool forWriting) const {
    // Turns a name into an index that fits both controller_->parameters and values_, or -1 when
    // the name is unknown or the type does not fit. Setters then do nothing and getters answer 0
    // or false.
    ensureLoaded();
    if (!controller_) return -1;
    const int i = controller_->findParameter(name);
    if (i < 0) {
        // insert() reports true only for a new key, so each name is logged once. The prefixes
        // "p:", "t:", "s:" and "l:" keep the kinds of warning apart in the one set.
        if (warned_.insert(cat("p:", name)).second)
            world().log().warning("ANIM: '", object().name(), "': the animator (", controller_->source,
                                  ") has no parameter \"", name, "\"");
        return -1;
    }
    const ParameterType actual = controller_->parameters[static_cast<std::size_t>(i)].type;
    // A trigger may be read as a bool, but setBool() on a trigger is refused, as is any other mix
    // of types.
    const bool fits =
        actual == type || (!forWriting && type == ParameterType::Bool && actual == ParameterType::Trigger);
    if (!fits) {
        if (warned_.insert(cat("t:", name)).second)
            world().log().warning("ANIM: '", object().name(), "': animator parameter \"", name, "\" is ",
                                  typeWord(actual), ", not ", typeWord(type));
        return -1;
    }
    return i;
}

void Animator::setFloat(std::string_view name, float value) {
    if (const int i = parameter(name, ParameterType::Float, true); i >= 0)
        values_[static_cast<std::size_t>(i)] = value;
}

void Animator::setInteger(std::string_view name, int value) {
    // A float holds whole numbers exactly up to 16,777,216; larger values may be rounded.
    if (const int i = parameter(name, ParameterType::Int, true); i >= 0)
        values_[static_cast<std::size_t>(i)] = static_cast<float>(value);
}

void Animator::setBool(std::string_view name, bool value) {
    if (const int i = parameter(name, ParameterType::Bool, true); i >= 0)
        values_[static_cast<std::size_t>(i)] = value ? 1.0f : 0.0f;
}

void Animator::setTrigger(std::string_view name) {
    // Stays set over frames until a transition that lists it among its conditions is taken, or
    // resetTrigger() clears it.
    if (const int i = parameter(name, ParameterType::Trigger, true); i >= 0)
        values_[static_cast<std::size_t>(i)] = 1;
}

void Animator::resetTrigger(std::string_view name) {
    if (const int i = parameter(name, ParameterType::Trigger, true); i >= 0)
        values_[static_cast<std::size_t>(i)] = 0;
}

float Animator::getFloat(std::string_view name) const {
    const int i = parameter(name, ParameterType::Float, false);
    return i >= 0 ? values_[static_cast<std::size_t>(i)] : 0;
}

int Animator::getInteger(std::string_view name) const {
    const int i = parameter(name, ParameterType::Int, false);
    return i >= 0 ? static_cast<int>(values_[static_cast<std::size_t>(i)]) : 0;
}

bool Animator::getBool(std::string_view name) const {
    const int i = parameter(name, ParameterType::Bool, false);
    return i >= 0 && values_[static_cast<std::size_t>(i)] != 0;
}

// ---- states ----

bool Animator::findState(std::string_view name, int layer, int& layerOut, int& stateOut) const {
    // A negative layer searches all layers in order and the first match wins, so a short name used
    // in several layers finds the lowest one.
    ensureLoaded();
    if (controller_) {
        const int count = static_cast<int>(controller_->layers.size());
        for (int l = 0; l < count; ++l) {
            if (layer >= 0 && l != layer) continue;
            const auto& def = controller_->layers[static_cast<std::size_t>(l)];
            for (std::size_t s = 0; s < def.states.size(); ++s) {
                const std::string& n = def.states[s].name;
                // Matches "layer.state" without building a string. For layer "Base" and state
                // "Jump", "Base.Jump" has 4 + 1 + 4 = 9 characters with the dot at index 4. The
                // size test comes first and keeps that index in range.
                const bool fullPath = name.size() == def.name.size() + 1 + n.size() &&
                                      name.starts_with(def.name) && name[def.name.size()] == '.' &&
                                      name.ends_with(n);
                if (name == n || fullPath) {
                    layerOut = l;
                    stateOut = static_cast<int>(s);
                    return true;
                }
            }
        }
    }
    if (warned_.insert(cat("s:", name)).second)
        world().log().warning(
            "ANIM: '", object().name(), "': the animator",
            controller_ ? cat(" (", controller_->source, ")") : std::string(" (no controller)"),
            " has no state \"", name, "\"", layer >= 0 ? cat(" in layer ", layer) : std::string());
    return false;
}

void Animator::play(std::string_view stateName, int layer, std::optional<float> normalizedTime) {
    int l = 0, s = 0;
    if (!findState(stateName, layer, l, s)) return;
    LayerRun& run = layers_[static_cast<std::size_t>(l)];
    const float length =
        controller_->layers[static_cast<std::size_t>(l)].states[static_cast<std::size_t>(s)].length();
    // A jump cancels a fade that is under way, including one toward the same state.
    run.transitioning = false;
    run.next = {};
    // The state being left is remembered for one more pose, where writePose() adds it at weight 0.
    if (run.current.state != s) run.left = run.current;
    // With a time given, the state starts there even if it is already current: 0.5 in a 2 s state
    // means 1 s. Without one, a state already current runs on and is not rewound.
    if (normalizedTime)
        run.current = {s, *normalizedTime * length, true};
    else if (run.current.state != s)
        run.current = {s, 0, true};
}

void Animator::crossFade(std::string_view stateName, float normalizedDuration, int layer,
                         float normalizedTimeOffset) {
    int l = 0, s = 0;
    if (!findState(stateName, layer, l, s)) return;
    const auto& def = controller_->layers[static_cast<std::size_t>(l)];
    const LayerRun& run = layers_[static_cast<std::size_t>(l)];
    // The duration is a share of the current state's length, so 0.25 while in a 2 s state fades
    // for 0.5 s. If there is no current state, the target's length is used.
    const int from = run.current.state >= 0 ? run.current.state : s;
    startTransition(l, s, normalizedDuration * def.states[static_cast<std::size_t>(from)].length(),
                    normalizedTimeOffset);
}

void Animator::crossFadeInFixedTime(std::string_view stateName, float seconds, int layer,
                                    float normalizedTimeOffset) {
    int l = 0, s = 0;
    if (!findState(stateName, layer, l, s)) return;
    startTransition(l, s, seconds, normalizedTimeOffset);
}

void Animator::startTransition(int layer, int state, float seconds, float normalizedOffset) {
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    // With 0.3 s of a 0.5 s fade done (0.6), the old target becomes the current state and the new
    // fade starts from it. At 0.1 s (0.2) the old target is dropped. Asking again for the same
    // target leaves the fade running, so callers may repeat the call every frame.
    if (run.transitioning) {
        if (run.next.state == state) return;  // already on its way there
        // Interrupted: carry on from whichever of the two states shows more.
        if (run.duration > 0 && run.elapsed / run.duration >= 0.5f) run.current = run.next;
        run.transitioning = false;
        run.next = {};
    }
    const auto& def =
        controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    // The offset is a share of the target's length: 0.25 enters a 4 s state at 1 s.
    const Cursor entered{state, std::clamp(normalizedOffset, 0.0f, 1.0f) * def.length(), true};
    // Written as a negation so that NaN is caught along with zero and negative times. It also
    // keeps the rule that a running transition has a duration above 0, which writePose() relies on
    // when dividing by it.
    if (!(seconds > 0)) {
        if (run.current.state != state) run.left = run.current;
        run.current = entered;
        return;
    }
    run.next = entered;
    run.transitioning = true;
    run.elapsed = 0;
    run.duration = seconds;
}

AnimatorStateInfo Animator::infoOf(int layer, const Cursor& c) const {
    AnimatorStateInfo info;
    if (!controller_ || c.state < 0) return info;
    const auto& def =
        controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(c.state)];
    info.shortNameHash = def.nameHash;
    info.fullPathHash = def.fullPathHash;
    info.length = def.length();
    // Not wrapped: 5 s in a looping 2 s state gives 2.5, the middle of the third round.
    info.normalizedTime = c.time / info.length;
    info.speed = stateSpeed(def);
    info.loop = def.loop;
    info.name = def.name;
    return info;
}

AnimatorStateInfo Animator::currentStateInfo(int layer) const {
    ensureLoaded();
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    return infoOf(layer, layers_[static_cast<std::size_t>(layer)].current);
}

AnimatorStateInfo Animator::nextStateInfo(int layer) const {
    ensureLoaded();
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    return run.transitioning ? infoOf(layer, run.next) : AnimatorStateInfo{};
}

bool Animator::isInTransition(int layer) const {
    ensureLoaded();
    return layer >= 0 && layer < static_cast<int>(layers_.size()) &&
           layers_[static_cast<std::size_t>(layer)].transitioning;
}

bool Animator::hasState(int layer, std::int32_t stateHash) const {
    ensureLoaded();
    if (!controller_ || layer < 0 || layer >= static_cast<int>(controller_->layers.size())) return false;
    const auto& states = controller_->layers[static_cast<std::size_t>(layer)].states;
    return std::any_of(states.begin(), states.end(), [&](const AnimatorStateDef& s) {
        return s.nameHash == stateHash || s.fullPathHash == stateHash;
    });
}

// ---- layers ----

int Animator::layerCount() const {
    ensureLoaded();
    return static_cast<int>(layers_.size());
}

int Animator::layerIndex(std::string_view name) const {
    ensureLoaded();
    if (!controller_) return -1;
    for (std::size_t i = 0; i < controller_->layers.size(); ++i)
        if (controller_->layers[i].name == name) return static_cast<int>(i);
    return -1;
}

float Animator::layerWeight(int layer) const {
    ensureLoaded();
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
    return layers_[static_cast<std::size_t>(layer)].weight;
}

void Animator::setLayerWeight(int layer, float weight) {
    ensureLoaded();
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
        if (warned_.insert(cat("l:", layer)).second)
            world().log().warning("ANIM: '", object().name(), "': the animator has no layer ", layer);
        return;
    }
    // The weight of layer 0 is stored and can be read back, but writePose() mixes that layer at
    // full weight regardless.
    layers_[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// ---- the frame ----

float Animator::stateSpeed(const AnimatorStateDef& def) const {
    // The parameter multiplies the state's own speed: 1.5 with a parameter value of 2 plays at 3,
    // and a negative product runs the time backwards. A negative index means no parameter.
    float s = def.speed;
    if (def.speedParameter >= 0) s *= values_[static_cast<std::size_t>(def.speedParameter)];
    return s;
}

// All conditions must hold; a transition without any passes at once and depends on its exit time
// alone.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (const TransitionCondition& c : t.conditions) {
        const float v = values_[static_cast<std::size_t>(c.parameter)];
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case ConditionMode::Less:
                ok = v < c.threshold;
                break;
            case ConditionMode::Equals:
                // Both sides are cut to whole numbers before comparing, so a value of 2.7 equals a
                // threshold of 2.
                ok = static_cast<int>(v) == static_cast<int>(c.threshold);
                break;
            case ConditionMode::NotEquals:
                ok = static_cast<int>(v) != static_cast<int>(c.threshold);
                break;
            case ConditionMode::True:
                ok = v != 0;
                break;
            case ConditionMode::False:
                ok = v == 0;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::exitReached(const AnimatorTransition& t, const AnimatorStateDef& from, float prevTime,
                           float time) const {
    if (!t.hasExitTime) return true;
    const float length = from.length();
    const float prev = prevTime / length;
    const float now = time / length;
    // Take a 2 s loop with exit time 0.75. A step from 1.4 s to 1.6 s reaches 0.8 and passes. A
    // step from 1.4 s to 2.1 s lands at 0.05 of the next round, but the round number rose from 0
    // to 1, so it passes too.
    if (from.loop && t.exitTime < 1) {
        // Open from the exit point to the end of each round; a step that crosses a round's end passed it.
        return now - std::floor(now) >= t.exitTime || std::floor(now) > std::floor(prev);
    }
    // Counted from the start of the state without wrapping: an exit time of 1.5 in a 2 s loop
    // opens at 3 s. While time runs forward it stays open, so conditions may come true later.
    return now >= t.exitTime;
}

// Takes at most one transition: the layer's any-state list is tried first, then the current
// state's own, each in order, and the first that fits wins. It needs the time before this frame's
// advance to notice a finished round.
void Animator::evaluate(int layer, float prevTime) {
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    const auto& def = controller_->layers[static_cast<std::size_t>(layer)];
    const auto& current = def.states[static_cast<std::size_t>(run.current.state)];
    const AnimatorTransition* taken = nullptr;
    for (const AnimatorTransition& t : def.anyState) {
        // Without this test, an any-state transition whose conditions keep holding would enter its
        // own state again and again.
        if (t.to == run.current.state && !t.canTransitionToSelf) continue;
        if (exitReached(t, current, prevTime, run.current.time) && conditionsHold(t)) {
            taken = &t;
            break;
        }
    }
    if (!taken)
        for (const AnimatorTransition& t : current.transitions)
            if (exitReached(t, current, prevTime, run.current.time) && conditionsHold(t)) {
                taken = &t;
                break;
            }
    if (!taken) return;
    // Only the triggers of the taken transition are used up; those of rejected ones stay set. The
    // values are shared by all layers, so layers evaluated later in this frame no longer see a
    // trigger cleared here.
    for (const TransitionCondition& c : taken->conditions)
        if (controller_->parameters[static_cast<std::size_t>(c.parameter)].type == ParameterType::Trigger)
            values_[static_cast<std::size_t>(c.parameter)] = 0;
    const float seconds = taken->fixedDuration ? taken->duration : taken->duration * current.length();
    startTransition(layer, taken->to, seconds, taken->offset);
}

// Moves one cursor and queues the events it passed, without calling them. The old time goes back
// through prevTime, for evaluate().
void Animator::advance(int layer, Cursor& c, float dt, float& prevTime) {
    prevTime = c.time;
    const auto& def =
        controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(c.state)];
    c.time += dt * stateSpeed(def);
    if (def.clip) {
        passed_.clear();
        // The cursor's time is never wrapped or clamped, so the wrap mode tells the collector how
        // to read times beyond the clip's length.
        collectPassedEvents(*def.clip, def.loop ? WrapMode::Loop : WrapMode::ClampForever, prevTime, c.time,
                            c.fresh, passed_);
        for (const PassedEvent& p : passed_) pending_.emplace_back(def.clip, p.event);
    }
    // The flag outlasts frames in which dt is 0, as at time scale 0, so the start still counts
    // when time moves again.
    if (dt != 0) c.fresh = false;
}

// The player's own visibility function comes before the world's service; with neither, the model
// counts as visible.
bool Animator::animatesNow() const {
    if (cullingMode == AnimatorCullingMode::AlwaysAnimate) return true;
    if (visibility) return visibility();
    if (const auto* v = world().service<AnimationVisibility>()) return v->isVisible(object());
    return true;
}

void Animator::writePose() {
    mixer_.refresh(object(), world().log());
    mixer_.begin();
    for (std::size_t l = 0; l < layers_.size(); ++l) {
        const LayerRun& run = layers_[l];
        const auto& def = controller_->layers[l];
        mixer_.beginLayer();
        // The share of the next state: 0.1 s into a 0.4 s fade gives 0.25, leaving 0.75 for the
        // current one. The two weights sum to 1.
        const float f = run.transitioning ? std::clamp(run.elapsed / run.duration, 0.0f, 1.0f) : 0.0f;
        auto add = [&](const Cursor& c, float w) {
            const auto& s = def.states[static_cast<std::size_t>(c.state)];
            if (!s.clip) return;
            // At 5 s, a looping state with a 2 s clip samples 1 s, while one that does not loop
            // holds the clip's end at 2 s.
            const float t = s.loop ? wrapClipTime(WrapMode::Loop, c.time, s.clip->length)
                                   : std::clamp(c.time, 0.0f, s.clip->length);
            mixer_.add(*s.clip, bindings_[l][static_cast<std::size_t>(c.state)], t, w);
        };
        if (run.left.state >= 0) add(run.left, 0);
        add(run.current, 1 - f);
        if (run.transitioning) add(run.next, f);
        mixer_.endLayer(l == 0 ? 1.0f : run.weight, false);
    }
    mixer_.apply();
}

void Animator::lateUpdate() {
    ensureLoaded();
    if (!controller_) return;
    const bool visible = animatesNow();
    // Returning here freezes the whole machine: times, fades and events stand still until the
    // model is visible again. In the other modes a hidden animator runs on and skips just the
    // pose.
    if (cullingMode == AnimatorCullingMode::CullCompletely && !visible) return;
    const float dt = world().time().deltaTime * speed;
    pending_.clear();
    for (std::size_t l = 0; l < layers_.size(); ++l) {
        LayerRun& run = layers_[l];
        const int layer = static_cast<int>(l);
        float prevCurrent = 0;
        advance(layer, run.current, dt, prevCurrent);
        if (run.transitioning) {
            float prevNext = 0;
            advance(layer, run.next, dt, prevNext);
            // Fades follow the animator's speed but not the states' speeds: at speed 2 a 0.4 s
            // fade takes 0.2 s of game time.
            run.elapsed += dt;
            if (run.elapsed >= run.duration) {
                // The hand-over comes before the pose is written, so this frame already shows the
                // new state at full weight and the old one at 0.
                run.left = run.current;
                run.current = run.next;
                run.next = {};
                run.transitioning = false;
            }
        } else {
            // Runs only while no transition is under way, so the controller's transitions cannot
            // interrupt a fade; play() and the crossFade calls can. A fade started here has
            // elapsed 0, so this frame's pose still shows the old state fully.
            evaluate(layer, prevCurrent);
        }
    }
    if (visible) writePose();
    // Must come before the events: a handler that calls play() sets left anew, and that value has
    // to last until the next pose.
    for (LayerRun& run : layers_) run.left = {};
    // Delivered after the layer loop and the pose, so handlers can change states or parameters
    // without disturbing either; their changes show from the next frame.
    for (const auto& [c, e] : pending_) deliverEvent(object(), *c, *e, warnedEvents_);
}

}  // namespace pavouk
