/*
 * Works out which events a step of a clip's running time crosses, then calls a single event on an
 * object. collectPassedEvents turns the wrap mode into series of repeating times, addOccurrences
 * picks those inside the step, and the finds are sorted in the direction of travel. The results
 * point into the clip's own event list, so the clip must outlive them.
 */
#include "anim/clip_events.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "core/scene_object.h"
#include "core/world.h"

namespace pavouk {

namespace {

// A step longer than this many rounds of a looping clip passes each event this often, no more.
constexpr int kMaxRoundsPerStep = 4;

/// Adds the times base + k × period (k ≥ 0; period 0: base alone) that lie between lo and hi.
void addOccurrences(const ClipEvent& e, float base, float period, float lo, float hi, bool loInclusive,
                    bool hiInclusive, std::vector<PassedEvent>& out) {
    auto inside = [&](float t) {
        return (t > lo || (loInclusive && t == lo)) && (t < hi || (hiInclusive && t == hi));
    };
    if (!(period > 0)) {
        if (inside(base)) out.push_back({&e, base});
        return;
    }
    // Starts at the last round at or before lo, but never before the first. With base 0.25, period
    // 1 and a step from 1.9 to 2.5, k starts at 1: 1.25 lies outside, 2.25 is added and 3.25 ends
    // the loop.
    float k = std::max(0.0f, std::floor((lo - base) / period));
    for (int n = 0; n < kMaxRoundsPerStep + 2; ++n, ++k) {
        const float t = base + k * period;
        if (t > hi) break;
        if (inside(t)) out.push_back({&e, t});
    }
}

}  // namespace

void collectPassedEvents(const AnimationClip& clip, WrapMode mode, float from, float to, bool includeStart,
                         std::vector<PassedEvent>& out) {
    if (clip.events.empty() || from == to || !(clip.length > 0)) return;
    const bool forward = to > from;
    const float L = clip.length;
    const std::size_t first = out.size();
    const bool loops = mode == WrapMode::Loop || mode == WrapMode::PingPong;
    // Without looping, time stops at the clip's ends: in a clip of 1 s a step from 0.9 to 1.3
    // shrinks to 0.9 to 1, and one wholly past the end passes nothing.
    if (!loops) {
        from = std::clamp(from, 0.0f, L);
        to = std::clamp(to, 0.0f, L);
        if (from == to) return;
    }
    const float lo = forward ? from : to;
    const float hi = forward ? to : from;
    // Forward, the start is excluded unless the clip just started; backward, the same for the upper end.
    const bool loInclusive = forward ? includeStart : true;
    const bool hiInclusive = forward ? true : includeStart;
    for (const ClipEvent& e : clip.events) {
        if (mode == WrapMode::Loop) {
            addOccurrences(e, e.time, L, lo, hi, loInclusive, hiInclusive, out);
        } else if (mode == WrapMode::PingPong) {
            addOccurrences(e, e.time, 2 * L, lo, hi, loInclusive, hiInclusive, out);
            // The way back passes the event at 2L - time: 0.25 in a 1 s clip comes again at 1.75.
            // For 0 or L that time is already in the first series and would count twice.
            if (e.time > 0 && e.time < L)
                addOccurrences(e, 2 * L - e.time, 2 * L, lo, hi, loInclusive, hiInclusive, out);
        } else {
            addOccurrences(e, e.time, 0, lo, hi, loInclusive, hiInclusive, out);
        }
    }
    const auto begin = out.begin() + static_cast<std::ptrdiff_t>(first);
    // Events were gathered one by one across rounds, so their times are mixed. Entries already in
    // out stay untouched, and events at equal times keep the clip's order.
    std::stable_sort(begin, out.end(), [forward](const PassedEvent& a, const PassedEvent& b) {
        return forward ? a.at < b.at : a.at > b.at;
    });
}

void deliverEvent(SceneObject& object, const AnimationClip& clip, const ClipEvent& e,
                  std::unordered_set<std::string>& warned) {
    {
        bool handled = false;
        std::visit(
            [&](const auto& value) {
                using V = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<V, std::monostate>)
                    handled = object.deliver(e.operation, Arg(), Delivery::Object, Receiver::Optional);
                else
                    handled = object.deliver(e.operation, Arg(value), Delivery::Object, Receiver::Optional);
            },
            e.argument);
        // The name goes into the set only when nothing handled the event.
        if (!handled && warned.insert(e.function).second)
            object.world().log().warning("ANIM: '", object.name(), "': event \"", e.function, "\" of clip \"",
                                         clip.name, "\" has no receiver on this object");
    }
}

}  // namespace pavouk
