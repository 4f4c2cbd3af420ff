#pragma once
// Clip events: which of a clip's events a step of its running time passes, and calling them.

#include <string>
#include <unordered_set>
#include <vector>

#include "anim/clip.h"

namespace pavouk {

class SceneObject;

/// One event passed in a step, at its unwrapped clip time.
struct PassedEvent {
    const ClipEvent* event;
    float at;
};

/// Appends to `out`, in the order they are passed, the events that a clip's running (unwrapped) time
/// passes going from `from` to `to` (either way) under `mode`: events in (from, to], or [from, to] when
/// `includeStart` (the step that starts the clip). Looping clips pass their events once per round.
void collectPassedEvents(const AnimationClip& clip, WrapMode mode, float from, float to, bool includeStart,
                         std::vector<PassedEvent>& out);

/// Calls an event on the components of `object`. An event nobody handles is warned about once per
/// operation name (kept in `warned`).
void deliverEvent(SceneObject& object, const AnimationClip& clip, const ClipEvent& event,
                  std::unordered_set<std::string>& warned);

}  // namespace pavouk
