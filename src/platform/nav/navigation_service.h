#pragma once
// The navigation service: the navigation mesh of the current scene, point queries on it, and the
// crowd that moves every NavMeshAgent.
//
// The crowd steps once per frame in beginFrame, by the frame's game time (so it stands still at
// time scale 0): agents move before physics and before the update hooks, and those hooks then see
// positions, velocities and path states of this frame. Destinations set during a frame are planned
// at once where that is cheap and taken up by the crowd at the next frame's step.

#include <memory>
#include <string>
#include <vector>

#include "core/service.h"
#include "nav/nav_debug.h"
#include "nav/nav_mesh.h"
#include "nav/nav_settings.h"

namespace pavouk {

class World;
class NavMeshAgent;

struct NavServiceSettings {
    /// A destination more than this many metres from the one last planned for gets a new path
    /// search; nearer moves slide the end of the current path along the mesh instead (enemies set
    /// the player's position every frame).
    float retargetDistance = 1.0f;
    /// How far (horizontally, metres) an agent or a destination may be off the mesh and still be
    /// moved onto its nearest point.
    float placementReach = 2.0f;
    /// Agents the crowd holds before it grows (growing replans every agent once).
    int initialCapacity = 128;

    // ---- distance levels: agents far from the focus (setFocus, normally the player) cost less ----
    /// Agents farther than this many metres (horizontally) from the focus are far; 0: none is (the
    /// levels are off, and so while no focus has been set).
    float farDistance = 0;
    /// A far agent avoids others and straightens its path one frame in this many (the frames are
    /// staggered over the agents); on the others it walks its path without avoidance.
    int farInterval = 4;
    /// A far agent's path end follows a moving destination only once it has moved this fraction of
    /// the agent's distance from it (the end of a path 40 m away need not track to the centimetre).
    float farSlideFraction = 0.05f;
    /// The focus follows the first active object carrying this tag (the player), read at each step;
    /// while there is none, the last focus given stays. Empty: only setFocus moves it.
    std::string focusTag;

    // ---- a horde: a fraction of the crowd's work per frame ----
    /// From this many enabled agents on, the crowd steps each agent one frame in `alternateFrames`,
    /// by that many frames' time, the agents taking turns (by their place in the crowd); the others
    /// stand in the crowd meanwhile, so they are still avoided. An agent's object still moves every
    /// frame, along its last step: a part of the way each frame. 0: every agent every frame.
    int alternateFrom = 24;
    int alternateFrames = 3;
};

class NavigationService : public Service {
public:
    struct Impl;  ///< the library's objects; only the navigation module's sources see inside

    explicit NavigationService(World& world, NavServiceSettings settings = {});
    ~NavigationService() override;
    NavigationService(const NavigationService&) = delete;
    NavigationService& operator=(const NavigationService&) = delete;

    /// Replaces the navigation mesh (nullptr: none). Agents are placed on the new mesh at their
    /// current positions and plan their destinations again.
    void setNavMesh(std::unique_ptr<NavMesh> mesh);
    /// The current mesh, or nullptr.
    [[nodiscard]] const NavMesh* navMesh() const;

    /// The point of the mesh nearest to `point` within `radius` metres (a sphere), on polygons of
    /// `areaMask`. False, `out` untouched, when there is none.
    bool findNearestPoint(const Vec3& point, float radius, Vec3& out, int areaMask = kAllNavAreas) const;
    /// A random point of the mesh whose horizontal distance from `centre` is at most `radius`,
    /// reachable from the mesh near `centre`; drawn from the world's random generator. False when
    /// no mesh is within `radius` of `centre`.
    bool randomPointAround(const Vec3& centre, float radius, Vec3& out, int areaMask = kAllNavAreas);

    /// The corners of the shortest walk over the mesh from `from` to `to` (both snapped onto the mesh
    /// within 2 m), starting at `from`'s mesh point and ending at `to`'s, or as near as the mesh gets.
    /// False, `corners` emptied, when either end is off the mesh.
    bool findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners,
                  int areaMask = kAllNavAreas) const;

    /// Cost multiplier of walking through an area (default 1; at least 1e-3).
    void setAreaCost(int area, float cost);
    [[nodiscard]] float areaCost(int area) const;

    /// Debug line segments of the mesh, its links and the agents' paths.
    [[nodiscard]] std::vector<DebugLine> debugLines(const NavDebugOptions& options = {}) const;

    /// Where the action is, for the distance levels (see NavServiceSettings::farDistance).
    void setFocus(const Vec3& point);

    /// Agents enabled in the world (placed on the mesh or waiting to be).
    [[nodiscard]] int agentCount() const;

    /// Steps the crowd by the frame's game time and moves the agents' objects.
    void beginFrame(World& world) override;

    [[nodiscard]] Impl& impl() { return *impl_; }
    [[nodiscard]] const Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace pavouk
