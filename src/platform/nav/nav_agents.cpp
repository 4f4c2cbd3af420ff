// The per-agent side of the navigation service: joining and leaving the crowd, destinations,
// warps, link completion and the path state the agents report.

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "core/world.h"
#include "nav/nav_mesh_internal.h"
#include "nav/nav_service_internal.h"
#include "nav/nav_util_internal.h"

namespace pavouk {

namespace {

// A slid path end closer than this (horizontally) to the wanted destination counts as reaching it.
constexpr float kSlideTolerance = 0.25f;
// A near agent's path end follows a moving destination in steps of this fraction of the distance
// between them, and at most this long.
constexpr float kSlideStepFraction = 0.02f;
constexpr float kSlideStepMax = 0.15f;
// An invalid destination is tried again once it has moved this far.
constexpr float kInvalidRetry = 0.5f;
constexpr int kMaxCorners = 64;

bool pendingState(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

int NavigationService::Impl::attach(NavMeshAgent& agent) {
    int slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<int>(agents.size());
        agents.emplace_back();
    }
    NavAgentState& s = agents[static_cast<std::size_t>(slot)];
    s = NavAgentState{};
    s.agent = &agent;
    ++live;
    if (crowd) place(s);
    return slot;
}

void NavigationService::Impl::detach(int slot) {
    NavAgentState& s = agents[static_cast<std::size_t>(slot)];
    leaveCrowd(s);
    s = NavAgentState{};
    freeSlots.push_back(slot);
    --live;
}

bool NavigationService::Impl::place(NavAgentState& s) {
    if (!crowd) return false;
    NavMeshAgent& a = *s.agent;
    const Vec3 pos = a.transform().position() - Vec3(0, a.baseOffset, 0);
    Vec3 on(0);
    dtPolyRef ref = 0;
    if (!snap(pos, makeFilter(a.areaMask), settings.placementReach, agentHeightReach(), on, ref)) {
        s.failedAt = pos;
        if (!s.offMeshLogged) {
            world.log().warning("NAV: agent '", nav::objectPath(a.object()), "' at ", nav::formatPoint(pos),
                                " is not on the navigation mesh (nothing walkable within ",
                                settings.placementReach,
                                " m); it stays put until it is moved or warped onto the mesh");
            s.offMeshLogged = true;
        }
        return false;
    }
    placeAt(s, on, a.updatePosition);
    return s.crowd >= 0;
}

void NavigationService::Impl::placeAt(NavAgentState& s, const Vec3& onMesh, bool moveObject) {
    dtCrowdAgentParams params = paramsOf(s);
    int index = crowd->addAgent(nav::xyz(onMesh), &params);
    if (index < 0) {
        // Full: a crowd twice the size takes everyone again (this agent included).
        rebuildCrowd(capacity * 2, &s);
        if (!crowd) return;
        params = paramsOf(s);
        index = crowd->addAgent(nav::xyz(onMesh), &params);
        if (index < 0) return;
    }
    s.crowd = index;
    s.shown = kShownAll;
    s.offMeshLogged = false;
    newEnd(s);
    s.link = NavLinkPhase::None;
    s.linkLanded = false;
    s.linkData = {};
    s.planned = false;
    s.deferred = false;
    if (moveObject) writeObject(s, onMesh);
    ++version;
    if (s.hasDestination) applyDestination(s);
}

void NavigationService::Impl::leaveCrowd(NavAgentState& s) {
    if (s.crowd >= 0 && crowd) {
        const dtCrowdAgent* ag = crowd->getAgent(s.crowd);
        if (ag && ag->active && ag->state == DT_CROWDAGENT_STATE_OFFMESH) {
            // The crowd's crossing of this slot runs on after removal and would carry off the next
            // agent given the slot: keep the slot, inert, until the crossing lands.
            crowd->resetMoveTarget(s.crowd);
            dtCrowdAgent* e = crowd->getEditableAgent(s.crowd);
            e->params.radius = 0.01f;
            e->params.maxSpeed = 0;
            e->params.updateFlags = 0;
            e->params.separationWeight = 0;
            retiring.push_back(s.crowd);
        } else {
            crowd->removeAgent(s.crowd);
        }
    }
    s.crowd = -1;
    s.link = NavLinkPhase::None;
    s.linkLanded = false;
    s.linkData = {};
    s.wrote = false;
    ++version;
}

void NavigationService::Impl::writeObject(NavAgentState& s, const Vec3& onMesh) {
    Transform& t = s.agent->transform();
    t.setPosition(onMesh + Vec3(0, s.agent->baseOffset, 0));
    s.written = t.position();  // read back: a parent's transform may round it
    s.wrote = true;
}

float NavigationService::Impl::effectiveSpeed(const NavAgentState& s) const {
    if (s.agent->isStopped) return 0;
    return std::max(0.0f, std::min(s.agent->speed, s.limit));
}

dtCrowdAgentParams NavigationService::Impl::paramsOf(NavAgentState& s) {
    const NavMeshAgent& a = *s.agent;
    dtCrowdAgentParams p{};
    p.radius = std::max(0.05f, a.radius);
    p.height = std::max(0.1f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = effectiveSpeed(s);
    p.collisionQueryRange = p.radius * kQueryRadii;
    p.pathOptimizationRange = p.radius * 30;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // No separation force: it pushes apart every agent within the query range (six metres), so a
    // pack can never close on neighbouring points. Avoidance alone keeps them from overlapping.
    if (a.obstacleAvoidance != NavAvoidance::None) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(a.obstacleAvoidance) - 1);
    }
    p.queryFilterType = static_cast<unsigned char>(filterSlot(a.areaMask));
    s.fullFlags = p.updateFlags;
    s.pushedSpeed = a.speed;
    s.pushedAccel = a.acceleration;
    s.pushedRadius = a.radius;
    s.pushedHeight = a.height;
    s.pushedAvoidance = a.obstacleAvoidance;
    s.pushedMask = a.areaMask;
    s.pushedStopped = a.isStopped;
    return p;
}

bool NavigationService::Impl::isFar(const NavAgentState& s) const {
    if (!hasFocus || !(settings.farDistance > 0) || s.crowd < 0) return false;
    const dtCrowdAgent* ag = crowd->getAgent(s.crowd);
    return nav::distance2D(nav::vec(ag->npos), focus) > settings.farDistance;
}

void NavigationService::Impl::applyLevel(NavAgentState& s, int slot) {
    // Near agents, and far ones on their frame: everything. Far ones otherwise: follow the path's
    // corners only (no avoidance sampling, no path straightening), the costliest parts of a step.
    const int interval = std::max(1, settings.farInterval);
    // In alternate steps an agent steps one frame in `stride`: count its own steps.
    const std::uint32_t turn = frame / static_cast<std::uint32_t>(stride);
    const bool full =
        !isFar(s) || (turn + static_cast<std::uint32_t>(slot)) % static_cast<std::uint32_t>(interval) == 0;
    const unsigned char flags = full ? s.fullFlags : (s.fullFlags & DT_CROWD_ANTICIPATE_TURNS);
    dtCrowdAgent* e = crowd->getEditableAgent(s.crowd);
    if (e->params.updateFlags != flags) e->params.updateFlags = flags;
}

void NavigationService::Impl::pushParams(NavAgentState& s) {
    const NavMeshAgent& a = *s.agent;
    if (a.speed == s.pushedSpeed && a.acceleration == s.pushedAccel && a.radius == s.pushedRadius &&
        a.height == s.pushedHeight && a.obstacleAvoidance == s.pushedAvoidance &&
        a.areaMask == s.pushedMask && a.isStopped == s.pushedStopped)
        return;
    const dtCrowdAgentParams p = paramsOf(s);
    crowd->updateAgentParameters(s.crowd, &p);
}

const dtCrowdAgent* NavigationService::Impl::crowdAgent(const NavAgentState& s) const {
    if (s.crowd < 0 || !crowd) return nullptr;
    return crowd->getAgent(s.crowd);
}

bool NavigationService::Impl::targetPending(const NavAgentState& s) const {
    const dtCrowdAgent* ag = crowdAgent(s);
    return ag && pendingState(ag->targetState);
}

// ---------------------------------------------------------------- destinations

void NavigationService::Impl::newEnd(NavAgentState& s) {
    s.limit = std::numeric_limits<float>::infinity();
    s.closest = std::numeric_limits<float>::infinity();
    s.stuckFor = 0;
}

bool NavigationService::Impl::setDestination(int slot, const Vec3& target) {
    NavAgentState& s = agents[static_cast<std::size_t>(slot)];
    const bool same = s.hasDestination && target == s.destination;
    s.hasDestination = true;
    s.destination = target;
    if (s.crowd < 0) return false;  // planned once the agent is placed
    if (!(same && s.planned && !s.deferred)) applyDestination(s);
    return !s.invalid;
}

void NavigationService::Impl::applyDestination(NavAgentState& s) {
    const dtCrowdAgent* ag = crowdAgent(s);
    if (!ag) return;
    // Asking again while a search runs restarts it (it would never finish when asked every frame),
    // and a crossing cannot change course: take the destination up afterwards.
    if (s.link != NavLinkPhase::None || pendingState(ag->targetState)) {
        s.deferred = true;
        return;
    }
    s.deferred = false;
    const Vec3& d = s.destination;
    if (s.planned) {
        const float moved = glm::distance(d, s.anchor);
        // A far agent follows its destination loosely: a new search or a slide only once the
        // destination has moved a fraction of the way between them.
        const float apart = nav::distance2D(nav::vec(ag->npos), d);
        const float loose = isFar(s) ? settings.farSlideFraction * apart : 0;
        if (s.invalid || ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
            if (moved <= std::min(settings.retargetDistance, kInvalidRetry)) return;
        } else if (moved <= std::max(settings.retargetDistance, loose) &&
                   ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            // A near one slides its path's end once the destination has moved a fiftieth of the way
            // between them (at most 15 cm): a player walking at a spider ten metres off moves the end of
            // its path every third frame, not every frame, and the end still closes in as it nears.
            const float step = std::max(loose, std::min(kSlideStepMax, kSlideStepFraction * apart));
            if (d == s.slidTo || glm::distance(d, s.slidTo) <= step) return;
            // A partial path already ends as near as the mesh allows; a nearby point is no nearer.
            if (statusOf(s) == NavPathStatus::Partial) return;
            if (slideTarget(s, d)) return;
        }
    }
    requestPath(s, d);
}

void NavigationService::Impl::requestPath(NavAgentState& s, const Vec3& target) {
    s.planned = true;
    s.anchor = target;
    s.slidTo = target;
    newEnd(s);
    ++version;
    const dtCrowdAgent* ag = crowd->getAgent(s.crowd);
    Vec3 on(0);
    dtPolyRef ref = 0;
    const float up = std::max(agentHeightReach(), s.agent->height);
    if (!snap(target, *crowd->getFilter(ag->params.queryFilterType), settings.placementReach, up, on, ref)) {
        s.invalid = true;
        s.requestedRef = 0;
        s.status = NavPathStatus::Invalid;
        crowd->resetMoveTarget(s.crowd);
        return;
    }
    s.invalid = false;
    s.requestedRef = ref;
    if (crowd->requestMoveTarget(s.crowd, ref, nav::xyz(on))) ++s.pathRequests;
}

bool NavigationService::Impl::slideTarget(NavAgentState& s, const Vec3& target) {
    dtCrowdAgent* e = crowd->getEditableAgent(s.crowd);
    const dtQueryFilter* filter = crowd->getFilter(e->params.queryFilterType);
    if (!e->corridor.moveTargetPosition(nav::xyz(target), query, filter)) return false;
    Vec3 end = nav::vec(e->corridor.getTarget());
    const dtPolyRef last = e->corridor.getLastPoly();
    float h = end.y;
    if (dtStatusSucceed(query->getPolyHeight(last, nav::xyz(end), &h))) end.y = h;
    const float up = std::max(agentHeightReach(), s.agent->height);
    bool reached = nav::distance2D(end, target) <= kSlideTolerance && std::abs(end.y - target.y) <= up;
    if (!reached) {
        // The destination may lie just off the mesh's edge: then the slide stops at its nearest point.
        Vec3 on(0);
        dtPolyRef ref = 0;
        reached = snap(target, *filter, settings.placementReach, up, on, ref) && ref == last &&
                  nav::distance2D(on, end) <= kSlideTolerance;
    }
    if (!reached) return false;
    // Keep the end on the ground: the slide keeps the height it was given.
    scratchPath.assign(e->corridor.getPath(), e->corridor.getPath() + e->corridor.getPathCount());
    e->corridor.setCorridor(nav::xyz(end), scratchPath.data(), static_cast<int>(scratchPath.size()));
    dtVcopy(e->targetPos, nav::xyz(end));
    e->targetRef = last;
    s.requestedRef = last;
    s.slidTo = target;
    newEnd(s);
    ++version;
    return true;
}

void NavigationService::Impl::resetPath(int slot) {
    NavAgentState& s = agents[static_cast<std::size_t>(slot)];
    s.hasDestination = false;
    s.planned = false;
    s.deferred = false;
    s.invalid = false;
    s.status = NavPathStatus::Complete;
    newEnd(s);
    if (s.crowd >= 0 && crowd) {
        crowd->resetMoveTarget(s.crowd);
        crowd->getEditableAgent(s.crowd)->params.maxSpeed = effectiveSpeed(s);
    }
    ++version;
}

bool NavigationService::Impl::warp(int slot, const Vec3& position) {
    NavAgentState& s = agents[static_cast<std::size_t>(slot)];
    if (!crowd) return false;
    NavMeshAgent& a = *s.agent;
    Vec3 on(0);
    dtPolyRef ref = 0;
    const Vec3 feet = position - Vec3(0, a.baseOffset, 0);
    if (!snap(feet, makeFilter(a.areaMask), settings.placementReach, agentHeightReach(), on, ref)) {
        world.log().warning("NAV: agent '", nav::objectPath(a.object()), "' cannot be warped to ",
                            nav::formatPoint(position), ": it is not on the navigation mesh");
        return false;
    }
    leaveCrowd(s);
    placeAt(s, on, true);
    return s.crowd >= 0;
}

void NavigationService::Impl::completeOffMeshLink(int slot) {
    NavAgentState& s = agents[static_cast<std::size_t>(slot)];
    const dtCrowdAgent* ag = crowdAgent(s);
    if (!ag || s.link == NavLinkPhase::None) return;
    Vec3 end = s.linkData.valid ? s.linkData.endPos : nav::vec(ag->corridor.getPos());
    Vec3 on(0);
    dtPolyRef ref = 0;
    if (snap(end, makeFilter(s.agent->areaMask), settings.placementReach, agentHeightReach(), on, ref))
        end = on;
    leaveCrowd(s);
    placeAt(s, end, s.agent->updatePosition);
}

// ---------------------------------------------------------------- path state

NavPathStatus NavigationService::Impl::statusOf(NavAgentState& s) {
    if (!s.hasDestination) return NavPathStatus::Complete;
    const dtCrowdAgent* ag = crowdAgent(s);
    if (!ag || s.invalid || ag->targetState == DT_CROWDAGENT_TARGET_FAILED) return NavPathStatus::Invalid;
    // The crowd's own partial flag does not survive re-targeting; the corridor's end does not lie.
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID)
        s.status =
            ag->corridor.getLastPoly() == s.requestedRef ? NavPathStatus::Complete : NavPathStatus::Partial;
    return s.status;
}

bool NavigationService::Impl::pathPending(int slot) const {
    const NavAgentState& s = agents[static_cast<std::size_t>(slot)];
    // A destination waiting for a crossing to end is not a search yet.
    return s.crowd >= 0 && ((s.deferred && s.link == NavLinkPhase::None) || targetPending(s));
}

bool NavigationService::Impl::hasPathOf(const NavAgentState& s) const {
    const dtCrowdAgent* ag = crowdAgent(s);
    if (!ag || s.invalid) return false;
    // Waiting on a link the simulation is held, but the path goes on from the link's end.
    if (s.link == NavLinkPhase::Scripted) return s.hasDestination;
    return ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

int NavigationService::Impl::pathCorners(const NavAgentState& s, float* points, int max) const {
    const dtCrowdAgent* ag = crowdAgent(s);
    if (!ag || ag->corridor.getPathCount() == 0) return 0;
    int count = 0;
    if (dtStatusFailed(query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                               ag->corridor.getPathCount(), points, nullptr, nullptr, &count,
                                               max, 0)))
        return 0;
    return count;
}

float NavigationService::Impl::remainingDistance(int slot) const {
    const NavAgentState& s = agents[static_cast<std::size_t>(slot)];
    const dtCrowdAgent* ag = crowdAgent(s);
    if (!ag || s.invalid || !(ag->targetState == DT_CROWDAGENT_TARGET_VALID || pendingState(ag->targetState)))
        return 0;
    if (s.distanceVersion == version) return s.distance;
    float points[kMaxCorners * 3];
    const int n = pathCorners(s, points, kMaxCorners);
    float d = 0;
    for (int i = 1; i < n; ++i) d += dtVdist(&points[(i - 1) * 3], &points[i * 3]);
    // A path with more corners than the buffer: the rest as the crow flies.
    if (n == kMaxCorners) d += dtVdist(&points[(n - 1) * 3], ag->corridor.getTarget());
    s.distance = d;
    s.distanceVersion = version;
    return d;
}

}  // namespace pavouk
