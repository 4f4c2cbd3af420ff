#pragma once
// Inside the NavigationService: the query object, the crowd and the per-agent bookkeeping.
// Included only by the navigation module's own sources.

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "nav/nav_mesh_agent.h"
#include "nav/navigation_service.h"

namespace pavouk {

/// The crowd's neighbour (and wall) query range, in agent radii: the full range, and the least it is
/// narrowed to among packed neighbours (NavigationService::Impl::fitQueryRange).
inline constexpr float kQueryRadii = 12;
inline constexpr float kMinQueryRadii = 2.5f;

/// NavAgentState::shown of an agent whose object stands at the end of its last crowd step.
inline constexpr int kShownAll = 1 << 20;

/// How an agent stands with respect to off-mesh links.
enum class NavLinkPhase {
    None,
    Crowd,     ///< the crowd carries it across
    Scripted,  ///< a script does; the agent waits for completeOffMeshLink() or warp()
};

/// What the service keeps per enabled agent.
struct NavAgentState {
    NavMeshAgent* agent = nullptr;  // null: a free slot
    int crowd = -1;                 // index in the crowd; -1 while not placed

    bool offMeshLogged = false;  // the "not on the mesh" line was written for this enable
    Vec3 failedAt{0};            // where placement last failed; tried again once it moves

    bool hasDestination = false;
    Vec3 destination{0};
    bool deferred = false;  // a destination waits for the pending path or the link
    bool planned = false;   // a path was asked for since the last placement
    bool invalid = false;   // the last destination was nowhere near the mesh
    Vec3 anchor{0};         // the destination the last path search was for
    Vec3 slidTo{0};         // the destination the path end was last slid to
    dtPolyRef requestedRef = 0;
    NavPathStatus status = NavPathStatus::Complete;
    int pathRequests = 0;

    NavLinkPhase link = NavLinkPhase::None;
    bool linkLanded = false;  // scripted: the crowd has finished its own crossing
    OffMeshLinkData linkData;

    bool wrote = false;  // `written` holds the position the agent last gave its object
    Vec3 written{0};
    float limit = std::numeric_limits<float>::infinity();    // braking cap on the speed
    float closest = std::numeric_limits<float>::infinity();  // nearest it got to the path's end
    float stuckFor = 0;                                      // seconds without getting nearer

    // What was last handed to the crowd, to notice changed settings.
    float pushedSpeed = -1, pushedAccel = -1, pushedRadius = -1, pushedHeight = -1;
    NavAvoidance pushedAvoidance = NavAvoidance::None;
    int pushedMask = -1;
    bool pushedStopped = false;
    unsigned char fullFlags = 0;  // the crowd's update flags of a near agent

    // Alternate steps (NavServiceSettings::alternateFrom).
    bool resting = false;  // left out of this frame's crowd step
    int shown = kShownAll;  // frames of its last step its object has been moved along
    Vec3 stepFrom{0};      // where that step started

    mutable std::uint64_t distanceVersion = 0;  // remainingDistance cache
    mutable float distance = 0;
};

struct NavigationService::Impl {
    Impl(World& world, NavServiceSettings settings);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    World& world;
    NavServiceSettings settings;
    std::unique_ptr<NavMesh> mesh;
    dtNavMeshQuery* query = nullptr;  // owned
    dtCrowd* crowd = nullptr;         // owned
    int capacity = 0;
    std::array<int, DT_CROWD_MAX_QUERY_FILTER_TYPE> filterMasks{};
    std::array<float, kNavAreaCount> areaCosts{};
    bool filtersFullLogged = false;
    std::vector<NavAgentState> agents;
    std::vector<int> freeSlots;
    std::vector<int> retiring;  // crowd slots left during a crowd link crossing, freed once it lands
    std::vector<dtPolyRef> scratchPath;
    std::uint64_t version = 1;  // bumped whenever agents move or plan, for caches
    int live = 0;
    bool hasFocus = false;
    Vec3 focus{0};
    std::uint32_t frame = 0;           // crowd steps taken, for the far agents' staggered frames
    int stride = 1;                    // frames each agent's crowd step covers this frame (1: all step)
    ObjectRef focusObject;             // carries settings.focusTag
    std::int64_t nextFocusSearch = 0;  // frame count at which a missing focus object is looked for

    // ---- mesh and crowd ----
    void setMesh(std::unique_ptr<NavMesh> next);
    /// A new crowd of `newCapacity`; every agent but `skip` is placed on it again.
    void rebuildCrowd(int newCapacity, const NavAgentState* skip = nullptr);
    [[nodiscard]] dtQueryFilter makeFilter(int areaMask) const;
    int filterSlot(int areaMask);
    /// Nearest mesh point within `reach` horizontally and `up` vertically.
    bool snap(const Vec3& p, const dtQueryFilter& filter, float reach, float up, Vec3& out,
              dtPolyRef& ref) const;
    [[nodiscard]] float agentHeightReach() const;

    // ---- agents ----
    int attach(NavMeshAgent& agent);
    void detach(int slot);
    /// Puts an agent on the mesh at its object's position; false when it is off the mesh.
    bool place(NavAgentState& s);
    /// Adds an agent to the crowd at a point on the mesh and plans its destination from there.
    void placeAt(NavAgentState& s, const Vec3& onMesh, bool moveObject);
    void leaveCrowd(NavAgentState& s);
    void writeObject(NavAgentState& s, const Vec3& onMesh);
    [[nodiscard]] float effectiveSpeed(const NavAgentState& s) const;
    /// The crowd's parameters for an agent; remembers them as handed over.
    [[nodiscard]] dtCrowdAgentParams paramsOf(NavAgentState& s);
    void pushParams(NavAgentState& s);
    /// Far from the focus (the distance levels are on and a focus is set).
    [[nodiscard]] bool isFar(const NavAgentState& s) const;
    /// This frame's crowd work for an agent by its distance level.
    void applyLevel(NavAgentState& s, int slot);
    [[nodiscard]] const dtCrowdAgent* crowdAgent(const NavAgentState& s) const;
    [[nodiscard]] bool targetPending(const NavAgentState& s) const;

    bool setDestination(int slot, const Vec3& target);
    void applyDestination(NavAgentState& s);
    void requestPath(NavAgentState& s, const Vec3& target);
    bool slideTarget(NavAgentState& s, const Vec3& target);
    void resetPath(int slot);
    bool warp(int slot, const Vec3& position);
    void completeOffMeshLink(int slot);

    [[nodiscard]] float remainingDistance(int slot) const;
    [[nodiscard]] NavPathStatus statusOf(NavAgentState& s);
    [[nodiscard]] bool pathPending(int slot) const;
    [[nodiscard]] bool hasPathOf(const NavAgentState& s) const;
    /// Straight-line corners of an agent's path from its position to the path's end, at most `max`.
    int pathCorners(const NavAgentState& s, float* points, int max) const;

    // ---- the frame ----
    void step(float dt);
    /// Moves the focus to the object carrying settings.focusTag (looked for again twice a second
    /// while there is none).
    void followFocus();
    void beforeCrowd(NavAgentState& s);
    void afterCrowd(NavAgentState& s, float dt);
    /// The frames this frame's crowd step covers: NavServiceSettings::alternateFrames, or 1.
    [[nodiscard]] int strideOfFrame() const;
    /// Leaves the agents whose frame this is not out of the crowd's step; endRest takes them back.
    void restOffTurn();
    void endRest();
    /// This frame's step of an agent in alternate steps: `(frame + crowd index)` a multiple of `stride`.
    [[nodiscard]] bool stepsThisFrame(const NavAgentState& s) const;
    /// Where the object of an agent in alternate steps stands this frame, on its way to `end`.
    Vec3 alongStep(NavAgentState& s, const Vec3& end) const;
    /// Puts the agent's object at `at` on the mesh and turns it along its velocity.
    void moveObject(NavAgentState& s, const dtCrowdAgent& ag, const Vec3& at, float dt);
    void enterLink(NavAgentState& s, const dtCrowdAgent& ag);
    void brake(NavAgentState& s, const dtCrowdAgent& ag, float dt);
    void fitQueryRange(NavAgentState& s, float dt);
    /// The path's end moved: braking and arrival start over.
    static void newEnd(NavAgentState& s);
    void freeLandedSlots();
};

}  // namespace pavouk
