// One frame of the navigation service: hand the agents' settings and moves to the crowd, step it,
// then carry the results back to the agents' objects.

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "core/world.h"
#include "nav/nav_mesh_internal.h"
#include "nav/nav_service_internal.h"
#include "nav/nav_util_internal.h"

namespace pavouk {

namespace {

// Closer than this to the end of its path, an agent without a stopping distance has arrived.
constexpr float kArriveDistance = 0.05f;
// Within its radius of the end but no nearer for this long, an agent has arrived too: the end lies
// against a wall (avoidance shies away from heading into one) or others stand on it.
constexpr float kStuckSeconds = 0.5f;
constexpr float kProgress = 0.01f;
// The object moved by more than this since the agent last placed it: someone else moved it.
constexpr float kMovedElsewhere = 1e-3f;
// Frames between searches for a missing focus object (a search walks the whole scene).
constexpr std::int64_t kFocusSearchFrames = 30;

// Distance along the corners the crowd found this step to the end of the path; infinite when the
// end lies beyond them.
float distanceToEnd(const dtCrowdAgent& ag) {
    if (ag.ncorners == 0) return dtVdist(ag.npos, ag.corridor.getTarget());
    if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
        return std::numeric_limits<float>::infinity();
    float d = dtVdist(ag.npos, &ag.cornerVerts[0]);
    for (int i = 1; i < ag.ncorners; ++i) d += dtVdist(&ag.cornerVerts[(i - 1) * 3], &ag.cornerVerts[i * 3]);
    return d;
}

}  // namespace

void NavigationService::Impl::followFocus() {
    if (settings.focusTag.empty()) return;
    SceneObject* o = focusObject.get();
    if (o && !(o->activeInHierarchy() && o->tag() == settings.focusTag)) o = nullptr;
    if (!o && world.time().frameCount >= nextFocusSearch) {
        nextFocusSearch = world.time().frameCount + kFocusSearchFrames;
        o = world.findWithTag(settings.focusTag);
        focusObject = o;
    }
    if (!o) return;
    hasFocus = true;
    focus = o->transform().position();
}

void NavigationService::Impl::step(float dt) {
    if (!crowd || !(dt > 0)) return;  // time scale 0: nothing moves
    followFocus();
    ++frame;
    stride = strideOfFrame();
    const bool levels = hasFocus && settings.farDistance > 0;
    for (std::size_t i = 0; i < agents.size(); ++i) {
        NavAgentState& s = agents[i];
        if (!s.agent) continue;
        beforeCrowd(s);
        if (levels && s.crowd >= 0 && crowd) applyLevel(s, static_cast<int>(i));
    }
    if (!crowd) return;
    if (stride > 1) restOffTurn();
    crowd->update(static_cast<float>(stride) * dt, nullptr);
    if (stride > 1) endRest();
    ++version;
    for (auto& s : agents)
        if (s.agent && s.crowd >= 0) afterCrowd(s, dt);
    freeLandedSlots();
}

int NavigationService::Impl::strideOfFrame() const {
    if (settings.alternateFrom <= 0 || settings.alternateFrames <= 1 || live < settings.alternateFrom ||
        !retiring.empty())
        return 1;
    // The crowd times a link crossing by the step it is given, for every crossing agent alike: a
    // frame with one takes everybody's step at the frame's own time.
    for (const auto& s : agents)
        if (s.agent && s.crowd >= 0 && crowd->getAgent(s.crowd)->state == DT_CROWDAGENT_STATE_OFFMESH)
            return 1;
    return settings.alternateFrames;
}

bool NavigationService::Impl::stepsThisFrame(const NavAgentState& s) const {
    return (frame + static_cast<std::uint32_t>(s.crowd)) % static_cast<std::uint32_t>(stride) == 0;
}

void NavigationService::Impl::restOffTurn() {
    for (auto& s : agents) {
        if (!s.agent || s.crowd < 0) continue;
        dtCrowdAgent& e = *crowd->getEditableAgent(s.crowd);
        s.resting =
            e.state == DT_CROWDAGENT_STATE_WALKING && s.link == NavLinkPhase::None && !stepsThisFrame(s);
        // The crowd passes over an agent that is not walking, but still has it in its grid: the
        // others go on avoiding it where it stands.
        if (s.resting) {
            e.state = DT_CROWDAGENT_STATE_INVALID;
        } else {
            s.stepFrom = nav::vec(e.npos);
            s.shown = 0;
        }
    }
}

void NavigationService::Impl::endRest() {
    for (auto& s : agents)
        if (s.agent && s.crowd >= 0 && s.resting)
            crowd->getEditableAgent(s.crowd)->state = DT_CROWDAGENT_STATE_WALKING;
}

void NavigationService::Impl::beforeCrowd(NavAgentState& s) {
    NavMeshAgent& a = *s.agent;
    if (s.crowd < 0) {
        // Not on the mesh: try again once the object has been moved.
        const Vec3 pos = a.transform().position() - Vec3(0, a.baseOffset, 0);
        if (!s.offMeshLogged || glm::distance(pos, s.failedAt) > kMovedElsewhere) place(s);
        return;
    }
    if (a.updatePosition && s.wrote && s.link != NavLinkPhase::Scripted &&
        glm::distance(a.transform().position(), s.written) > kMovedElsewhere) {
        // A script or a parent moved the object: the agent follows, as if warped there.
        leaveCrowd(s);
        place(s);
        if (s.crowd < 0) return;
    }
    pushParams(s);
    if (s.deferred) applyDestination(s);
}

void NavigationService::Impl::afterCrowd(NavAgentState& s, float dt) {
    const dtCrowdAgent& ag = *crowd->getAgent(s.crowd);
    const Vec3 end = nav::vec(ag.npos);
    if (s.resting) {
        // Left out of this frame's step: the object goes on along its last one.
        s.resting = false;
        moveObject(s, ag, alongStep(s, end), dt);
        return;
    }
    const float stepDt = static_cast<float>(stride) * dt;
    fitQueryRange(s, stepDt);
    if (ag.state == DT_CROWDAGENT_STATE_OFFMESH) {
        if (s.link == NavLinkPhase::None) enterLink(s, ag);
    } else if (s.link == NavLinkPhase::Crowd) {
        s.link = NavLinkPhase::None;
        s.linkData = {};
        if (s.deferred) applyDestination(s);
    } else if (s.link == NavLinkPhase::Scripted && !s.linkLanded) {
        // The crowd has done its own crossing; hold the simulation at the far end until the script
        // says the crossing is complete.
        crowd->resetMoveTarget(s.crowd);
        s.linkLanded = true;
    }
    if (s.link == NavLinkPhase::Scripted) return;  // the script owns the object meanwhile
    if (ag.state == DT_CROWDAGENT_STATE_WALKING) brake(s, ag, stepDt);
    // A step of several frames' time is shown a frame's part of the way now, the rest in the
    // frames after.
    if (stride == 1) s.shown = kShownAll;
    moveObject(s, ag, alongStep(s, end), dt);
}

Vec3 NavigationService::Impl::alongStep(NavAgentState& s, const Vec3& end) const {
    s.shown = std::min(s.shown + 1, stride);
    if (s.shown == stride) return end;
    return glm::mix(s.stepFrom, end, static_cast<float>(s.shown) / static_cast<float>(stride));
}

void NavigationService::Impl::moveObject(NavAgentState& s, const dtCrowdAgent& ag, const Vec3& at, float dt) {
    NavMeshAgent& a = *s.agent;
    if (!a.updatePosition && !a.updateRotation) return;
    Transform& t = a.transform();
    if (a.updatePosition) t.setPosition(at + Vec3(0, a.baseOffset, 0));
    if (a.updateRotation && a.angularSpeed > 0) {
        const Vec3 heading(ag.vel[0], 0, ag.vel[2]);
        if (glm::dot(heading, heading) > 1e-4f)
            t.setRotation(rotateTowards(t.rotation(), lookRotation(heading), a.angularSpeed * dt));
    }
    if (a.updatePosition) {
        s.written = t.position();
        s.wrote = true;
    }
}

// The crowd avoids only the nearest few others (DT_CROWDAGENT_MAX_NEIGHBOURS) of those its grid finds
// within the query range, and the grid stops at 32 found, in no particular order. In a horde packed
// round the player, the full range holds a hundred agents, each walked every step, and the true
// nearest may not even be among the 32. So once an agent has its full count of neighbours, its next
// query reaches as far as the farthest of them plus what two agents closing at full speed cover in
// a step: those six are inside it at the next step, so the six nearest then are too. While it has
// fewer, the full range. The walls it avoids are searched over the same range, so it never drops
// below a few radii.
void NavigationService::Impl::fitQueryRange(NavAgentState& s, float dt) {
    dtCrowdAgent& e = *crowd->getEditableAgent(s.crowd);
    const float full = e.params.radius * kQueryRadii;
    float range = full;
    const bool packed = e.nneis >= DT_CROWDAGENT_MAX_NEIGHBOURS;
    // Packed in, an agent's way is set by its neighbours more than by the finest sampling: one
    // avoidance level lower (its refinement pass fewer) there.
    if (s.pushedAvoidance != NavAvoidance::None) {
        const int type = static_cast<int>(s.pushedAvoidance) - 1;
        e.params.obstacleAvoidanceType = static_cast<unsigned char>(packed ? std::max(0, type - 1) : type);
    }
    if (packed) {
        const float farthest = std::sqrt(e.neis[e.nneis - 1].dist);  // squared, horizontal
        const float closing = 2 * std::max(s.agent->speed, e.params.maxSpeed) * dt;
        range = std::clamp(farthest + closing, e.params.radius * kMinQueryRadii, full);
    }
    e.params.collisionQueryRange = range;
}

void NavigationService::Impl::brake(NavAgentState& s, const dtCrowdAgent& ag, float dt) {
    const NavMeshAgent& a = *s.agent;
    float limit = std::numeric_limits<float>::infinity();
    if (ag.targetState == DT_CROWDAGENT_TARGET_VALID) {
        const float d = distanceToEnd(ag);
        if (d < s.closest - kProgress) {
            s.closest = d;
            s.stuckFor = 0;
        } else {
            s.stuckFor += dt;
        }
        const bool stuck = d <= std::max(a.radius, a.stoppingDistance) && s.stuckFor >= kStuckSeconds;
        if (d <= std::max(a.stoppingDistance, kArriveDistance) || stuck) {
            limit = 0;
            if (dtVlenSqr(ag.vel) > 0) {
                // Arrived: stand still now rather than creep toward the end for ever.
                dtCrowdAgent* e = crowd->getEditableAgent(s.crowd);
                dtVset(e->vel, 0, 0, 0);
                dtVset(e->nvel, 0, 0, 0);
                dtVset(e->dvel, 0, 0, 0);
            }
        } else if (a.stoppingDistance > 0 && a.acceleration > 0 && std::isfinite(d)) {
            // Fastest speed from which the agent can still brake to a stand at the stopping distance.
            limit = std::sqrt(2 * a.acceleration * (d - a.stoppingDistance));
        }
    }
    if (limit == s.limit) return;
    s.limit = limit;
    crowd->getEditableAgent(s.crowd)->params.maxSpeed = effectiveSpeed(s);
}

void NavigationService::Impl::enterLink(NavAgentState& s, const dtCrowdAgent& ag) {
    // On a link the crowd has already moved the corridor to the far end: find the link that lands
    // there, in whichever direction it is being crossed.
    const Vec3 landing = nav::vec(ag.corridor.getPos());
    s.linkData = {};
    for (const NavLinkInfo& l : mesh->impl().links) {
        if (glm::distance(l.end, landing) < 1e-3f) {
            s.linkData = {true, l.start, l.end, l.bidirectional, l.linkId};
            break;
        }
        if (l.bidirectional && glm::distance(l.start, landing) < 1e-3f) {
            s.linkData = {true, l.end, l.start, true, l.linkId};
            break;
        }
    }
    s.link = s.agent->autoTraverseOffMeshLink ? NavLinkPhase::Crowd : NavLinkPhase::Scripted;
    s.linkLanded = false;
    ++version;
}

void NavigationService::Impl::freeLandedSlots() {
    for (std::size_t i = 0; i < retiring.size();) {
        const dtCrowdAgent* ag = crowd->getAgent(retiring[i]);
        if (ag && ag->active && ag->state == DT_CROWDAGENT_STATE_OFFMESH) {
            ++i;
            continue;
        }
        crowd->removeAgent(retiring[i]);
        retiring[i] = retiring.back();
        retiring.pop_back();
    }
}

}  // namespace pavouk
