#include "ai/core/ai_animation_state.h"

namespace pavouk {

void AIAnimationState::describe(TypeBuilder<AIAnimationState>& t) {
    t.field("name", &AIAnimationState::name)
        .field("startFrame", &AIAnimationState::startFrame)
        .field("endFrame", &AIAnimationState::endFrame)
        .field("speed", &AIAnimationState::speed)
        .field("animationWrapMode", &AIAnimationState::animationWrapMode)
        .field("crossFadeIn", &AIAnimationState::crossFadeIn)
        .field("crossFadeOut", &AIAnimationState::crossFadeOut)
        .field("transitionTime", &AIAnimationState::transitionTime);
}

void AIAnimationStates::describe(TypeBuilder<AIAnimationStates>& t) {
    t.field("states", &AIAnimationStates::states);
}

void AIAnimationStates::awake() {
    // Filled at creation, so that a spider's first bite or hit of a run looks its clip up without
    // growing the table in the middle of a frame.
    for (const auto& r : states)
        if (const AIAnimationState* record = r.get()) byName_.emplace(record->name, r);
}

AIAnimationState* AIAnimationStates::GetStateWithName(const std::string& name) {
    if (auto it = byName_.find(name); it != byName_.end()) {
        if (AIAnimationState* cached = it->second.get()) return cached;
        byName_.erase(it);  // the record was destroyed: look again
    }
    for (const auto& r : states) {
        if (AIAnimationState* record = r.get(); record && record->name == name) {
            byName_.emplace(name, r);
            return record;
        }
    }
    return nullptr;
}

}  // namespace pavouk
