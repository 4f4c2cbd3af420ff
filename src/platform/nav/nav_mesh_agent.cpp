/*
 * Thin front of an agent: each path call is passed, with the agent's slot number, to the internals
 * of the world's navigation service, which hold the path state. The component itself keeps only
 * the service pointer, the slot and the last destination. Both the pointer and the slot must be
 * set for a call to get through; otherwise it does nothing or returns a neutral answer.
 */
#include "nav/nav_mesh_agent.h"

#include "core/world.h"
#include "nav/nav_service_internal.h"
#include "nav/nav_util_internal.h"

namespace pavouk {

// Without a service slot_ stays -1, so later calls fall through to their neutral answers.
void NavMeshAgent::onEnable() {
    service_ = world().service<NavigationService>();
    if (!service_) {
        world().log().warning("NAV: agent '", nav::objectPath(object()),
                              "' found no navigation service in its world; it will not move");
        return;
    }
    slot_ = service_->impl().attach(*this);
}

// Detaches before clearing, since detach needs the slot number. destination_ survives a disable.
void NavMeshAgent::onDisable() {
    if (service_ && slot_ >= 0) service_->impl().detach(slot_);
    service_ = nullptr;
    slot_ = -1;
}

namespace {
// Points into the service's agents vector: use it within the call and don't store it, as growth of
// the vector would leave it dangling.
const NavAgentState* stateOf(const NavigationService* service, int slot) {
    if (!service || slot < 0) return nullptr;
    return &service->impl().agents[static_cast<std::size_t>(slot)];
}
const dtCrowdAgent* crowdOf(const NavigationService* service, int slot) {
    const NavAgentState* s = stateOf(service, slot);
    return s ? service->impl().crowdAgent(*s) : nullptr;
}
}  // namespace

bool NavMeshAgent::setDestination(const Vec3& target) {
    // Stored before the checks, so destination() returns the target even when this call returns
    // false.
    destination_ = target;
    return service_ && slot_ >= 0 && service_->impl().setDestination(slot_, target);
}

void NavMeshAgent::resetPath() {
    if (service_ && slot_ >= 0) service_->impl().resetPath(slot_);
}

bool NavMeshAgent::warp(const Vec3& position) {
    return service_ && slot_ >= 0 && service_->impl().warp(slot_, position);
}

void NavMeshAgent::completeOffMeshLink() {
    if (service_ && slot_ >= 0) service_->impl().completeOffMeshLink(slot_);
}

float NavMeshAgent::remainingDistance() const {
    return service_ && slot_ >= 0 ? service_->impl().remainingDistance(slot_) : 0.0f;
}

bool NavMeshAgent::pathPending() const {
    return service_ && slot_ >= 0 && service_->impl().pathPending(slot_);
}

// Indexes the slot directly because statusOf takes a mutable state and stateOf gives a const one.
NavPathStatus NavMeshAgent::pathStatus() const {
    if (!service_ || slot_ < 0) return NavPathStatus::Invalid;
    return service_->impl().statusOf(service_->impl().agents[static_cast<std::size_t>(slot_)]);
}

bool NavMeshAgent::hasPath() const {
    const NavAgentState* s = stateOf(service_, slot_);
    return s && service_->impl().hasPathOf(*s);
}

Vec3 NavMeshAgent::velocity() const {
    const NavAgentState* s = stateOf(service_, slot_);
    const dtCrowdAgent* ag = crowdOf(service_, slot_);
    // A non-null ag implies a non-null s, so s needs no test of its own.
    if (!ag || s->link == NavLinkPhase::Scripted) return Vec3(0);
    return nav::vec(ag->vel);
}

Vec3 NavMeshAgent::desiredVelocity() const {
    const NavAgentState* s = stateOf(service_, slot_);
    const dtCrowdAgent* ag = crowdOf(service_, slot_);
    if (!ag || s->link == NavLinkPhase::Scripted) return Vec3(0);
    return nav::vec(ag->nvel);
}

bool NavMeshAgent::isOnNavMesh() const {
    const dtCrowdAgent* ag = crowdOf(service_, slot_);
    // An agent in the crowd's off-mesh state still counts; only the invalid state is excluded.
    return ag && ag->active && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

bool NavMeshAgent::isOnOffMeshLink() const {
    const NavAgentState* s = stateOf(service_, slot_);
    return s && s->crowd >= 0 && s->link != NavLinkPhase::None;
}

OffMeshLinkData NavMeshAgent::currentOffMeshLinkData() const {
    const NavAgentState* s = stateOf(service_, slot_);
    return isOnOffMeshLink() ? s->linkData : OffMeshLinkData{};
}

Vec3 NavMeshAgent::nextPosition() const {
    const dtCrowdAgent* ag = crowdOf(service_, slot_);
    if (!ag) return transform().position();
    // npos lies on the mesh, the object's origin baseOffset above it: npos.y 2 with baseOffset 0.5
    // gives 2.5.
    return nav::vec(ag->npos) + Vec3(0, baseOffset, 0);
}

int NavMeshAgent::pathRequestCount() const {
    const NavAgentState* s = stateOf(service_, slot_);
    return s ? s->pathRequests : 0;
}

}  // namespace pavouk
