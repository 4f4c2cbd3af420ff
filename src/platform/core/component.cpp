/*
 * Forwards a component's requests to its object and its world; the enabled flag is the one thing
 * changed here. The world calls pass the component itself or a routine id. object_ starts out null
 * and is followed unchecked, so these calls need a component that is already attached to an
 * object.
 */
#include "core/component.h"

#include "core/world.h"

namespace pavouk {

World& Component::world() const {
    return object_->world();
}
Transform& Component::transform() const {
    return object_->transform();
}

void Component::setEnabled(bool enabled) {
    // Setting the same value again stops here, so the world hears of real changes only.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    world().onComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_->activeInHierarchy();
}

// Passes rate 0, so invokeRepeating with rate 0 makes the very same request.
void Component::invoke(std::string_view operation, float delay) {
    world().invoke(*this, Name(operation), delay, 0);
}

void Component::invokeRepeating(std::string_view operation, float delay, float rate) {
    world().invoke(*this, Name(operation), delay, rate);
}

void Component::cancelInvoke(std::string_view operation) {
    world().cancelInvoke(*this, Name(operation));
}
void Component::cancelInvoke() {
    world().cancelInvoke(*this, Name());
}
bool Component::isInvoking(std::string_view operation) const {
    return world().isInvoking(*this, Name(operation));
}
bool Component::isInvoking() const {
    return world().isInvoking(*this, Name());
}

RoutineId Component::startRoutine(Routine routine) {
    return world().startRoutine(*this, std::move(routine));
}
void Component::stopRoutine(RoutineId id) {
    world().stopRoutine(id);
}
void Component::stopAllRoutines() {
    world().stopRoutines(*this);
}

}  // namespace pavouk
