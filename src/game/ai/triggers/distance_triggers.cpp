/*
 * Walks the finder's list once and hands squared distances to the subclass's Compare. The subclass
 * also supplies the result for an empty list and the mode that Default stands for.
 */
#include "ai/triggers/distance_triggers.h"

#include "ai/core/ai_behaviors.h"

namespace pavouk {

void DistanceTrigger::describe(TypeBuilder<DistanceTrigger>& t) {
    t.base<BaseTrigger>()
        .field("distanceThreshold", &DistanceTrigger::distanceThreshold)
        .field("negotiationMode", &DistanceTrigger::negotiationMode);
}

DistanceNegotiation DistanceTrigger::GetNegotiationMode() const {
    return negotiationMode == DistanceNegotiation::Default ? GetDefaultNegotiationMode() : negotiationMode;
}

bool DistanceTrigger::Evaluate(AIBehaviors& fsm) {
    const auto& tagged = finder().GetTransforms();
    if (tagged.empty()) return ResultForNoTaggedObjectsFound();
    const DistanceNegotiation mode = GetNegotiationMode();
    // The position now, not the machine's snapshot: a trigger may run after the enemy moved this frame.
    const Vec3 here = fsm.transform().position();
    // Both sides are squared to save a root: 5 m is compared as 25.
    const float sqrThreshold = distanceThreshold * distanceThreshold;
    bool any = false;
    for (const ObjectRef& ref : tagged) {
        const SceneObject* o = ref.get();
        if (!o) continue;
        const Vec3 offset = o->transform().position() - here;
        if (Compare(glm::dot(offset, offset), sqrThreshold)) {
            if (mode == DistanceNegotiation::Any) return true;
            any = true;
        } else if (mode == DistanceNegotiation::All) {
            return false;
        }
    }
    // In Any mode a pass has already returned, so this is false; in All mode it is true once a
    // live object was compared.
    return any;
}

}  // namespace pavouk
