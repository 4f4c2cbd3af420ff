#pragma once
// A navigation agent: moves its object over the navigation mesh toward a destination, steering
// around other agents. The crowd of the NavigationService does the moving once per frame; this
// component carries the settings the game reads and writes and answers for the agent's path.

#include <limits>

#include "core/world.h"
#include "nav/nav_settings.h"

namespace pavouk {

class NavigationService;

/// How far the current path gets.
enum class NavPathStatus {
    Complete,  ///< to the destination (also: no destination yet)
    Partial,   ///< as near to the destination as the mesh allows; the destination itself is cut off
    Invalid,   ///< no path: the agent or the destination is off the mesh
};

/// How hard the agent works at avoiding the others; higher costs more time per frame.
enum class NavAvoidance { None, Low, Medium, Good, High };

template <>
struct EnumTraits<NavAvoidance> {
    static constexpr std::array values{std::pair{std::string_view("None"), NavAvoidance::None},
                                       std::pair{std::string_view("Low"), NavAvoidance::Low},
                                       std::pair{std::string_view("Medium"), NavAvoidance::Medium},
                                       std::pair{std::string_view("Good"), NavAvoidance::Good},
                                       std::pair{std::string_view("High"), NavAvoidance::High}};
};

/// The off-mesh link an agent is crossing, in the direction it crosses.
struct OffMeshLinkData {
    bool valid = false;  ///< false when the agent is on no link
    Vec3 startPos{0};    ///< where the crossing starts (on the mesh)
    Vec3 endPos{0};      ///< where it lands (on the mesh)
    bool bidirectional = false;
    int linkId = -1;  ///< index of the link among the scene's links
};

class NavMeshAgent : public Component {
public:
    static constexpr std::string_view kTypeName = "NavMeshAgent";
    static void describe(TypeBuilder<NavMeshAgent>& t) {
        t.field("speed", &NavMeshAgent::speed)
            .field("angularSpeed", &NavMeshAgent::angularSpeed)
            .field("acceleration", &NavMeshAgent::acceleration)
            .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
            .field("radius", &NavMeshAgent::radius)
            .field("height", &NavMeshAgent::height)
            .field("baseOffset", &NavMeshAgent::baseOffset)
            .field("updatePosition", &NavMeshAgent::updatePosition)
            .field("updateRotation", &NavMeshAgent::updateRotation)
            .field("autoTraverseOffMeshLink", &NavMeshAgent::autoTraverseOffMeshLink)
            .field("isStopped", &NavMeshAgent::isStopped)
            .field("obstacleAvoidance", &NavMeshAgent::obstacleAvoidance)
            .field("areaMask", &NavMeshAgent::areaMask);
    }

    // ---- settings, read by the crowd every frame ----
    float speed = 3.5f;          ///< top speed, m/s
    float angularSpeed = 120;    ///< turning, degrees/s, with updateRotation; 0 never turns
    float acceleration = 8;      ///< m/s²
    float stoppingDistance = 0;  ///< stop this far (along the path) before the destination
    float radius = 0.5f;         ///< for avoiding other agents; walls keep the mesh's own radius
    float height = 2;
    float baseOffset = 0;        ///< height of the object's origin above the mesh
    bool updatePosition = true;  ///< the agent moves its object; off: only the simulation moves
    bool updateRotation = true;  ///< the agent turns its object along its motion; off: never turns it
    /// On: links are crossed by the crowd. Off: at a link the agent waits on it until
    /// completeOffMeshLink() or warp() (a script animates the crossing).
    bool autoTraverseOffMeshLink = true;
    bool isStopped = false;  ///< brakes to a stand and holds, keeping the path
    NavAvoidance obstacleAvoidance = NavAvoidance::Medium;
    int areaMask = kAllNavAreas;  ///< areas it may walk on

    // ---- the path ----
    /// Heads for `target` (moved onto the mesh if within reach). Setting the same or a nearby point
    /// again does not search for a new path. False when the agent is not on the mesh or the target
    /// is nowhere near it.
    bool setDestination(const Vec3& target);
    /// The destination last set.
    [[nodiscard]] const Vec3& destination() const { return destination_; }
    /// Drops the destination and the path; the agent brakes to a stand.
    void resetPath();
    /// Moves the agent and its object to `position` (its nearest mesh point) at once, off any link;
    /// its destination is planned again from there. False, nothing moved, when it is off the mesh.
    bool warp(const Vec3& position);
    /// Ends a scripted link crossing: the agent lands at the link's end and goes on to its
    /// destination. Does nothing when it is not on a link.
    void completeOffMeshLink();

    /// Metres left along the path to its end; 0 without a path.
    [[nodiscard]] float remainingDistance() const;
    /// A path is being searched for (the destination was set but its path is not ready).
    [[nodiscard]] bool pathPending() const;
    [[nodiscard]] NavPathStatus pathStatus() const;
    [[nodiscard]] bool hasPath() const;
    /// Current velocity, m/s.
    [[nodiscard]] Vec3 velocity() const;
    /// The velocity the agent steers for this frame, after avoiding others.
    [[nodiscard]] Vec3 desiredVelocity() const;
    /// Placed on the navigation mesh (also while crossing a link).
    [[nodiscard]] bool isOnNavMesh() const;
    /// Crossing an off-mesh link (or, with autoTraverseOffMeshLink off, waiting on one).
    [[nodiscard]] bool isOnOffMeshLink() const;
    [[nodiscard]] OffMeshLinkData currentOffMeshLinkData() const;
    /// Where the simulation has the object (differs from the object's position when updatePosition
    /// is off).
    [[nodiscard]] Vec3 nextPosition() const;
    /// Path searches started for this agent since it was enabled (a diagnostic).
    [[nodiscard]] int pathRequestCount() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class NavigationService;
    NavigationService* service_ = nullptr;
    int slot_ = -1;
    Vec3 destination_{0};
};

}  // namespace pavouk
