/*
 * Keeps one navigation mesh together with a query object and an agent crowd built on it. A new
 * mesh comes in through setNavMesh(), which drops the old crowd and query before the old mesh and
 * then places the agents again; beginFrame() steps the crowd by the frame's time. Area costs are
 * kept outside the crowd, so the filters of a new crowd can be filled from them.
 */
#include "nav/navigation_service.h"

#include <algorithm>
#include <cstdio>

#include "core/world.h"
#include "nav/nav_mesh_internal.h"
#include "nav/nav_service_internal.h"
#include "nav/nav_util_internal.h"

namespace pavouk {

namespace nav {
std::string formatPoint(const Vec3& p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return text;
}
}  // namespace nav

namespace {
// Size of the query's node pool; a search that uses it up ends with the best partial path it has.
constexpr int kQueryNodes = 4096;
}

NavigationService::Impl::Impl(World& w, NavServiceSettings s) : world(w), settings(s) {
    // -1 marks a free filter slot, since 0 is a valid mask that allows no area.
    filterMasks.fill(-1);
    areaCosts.fill(1.0f);
    capacity = std::max(8, settings.initialCapacity);
}

// An agent still registered would otherwise keep a pointer to a destroyed service. The crowd and
// query go before the mesh member they point into.
NavigationService::Impl::~Impl() {
    for (auto& s : agents) {
        if (!s.agent) continue;
        s.agent->service_ = nullptr;
        s.agent->slot_ = -1;
    }
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
}

void NavigationService::Impl::setMesh(std::unique_ptr<NavMesh> next) {
    // The crowd and the query point into the old mesh, so both go before it is replaced.
    dtFreeCrowd(crowd);
    crowd = nullptr;
    dtFreeNavMeshQuery(query);
    query = nullptr;
    retiring.clear();
    for (auto& s : agents) {
        s.crowd = -1;
        s.link = NavLinkPhase::None;
        s.linkData = {};
        s.planned = false;
        s.offMeshLogged = false;
        s.wrote = false;
    }
    mesh = std::move(next);
    ++version;
    if (!mesh) return;
    query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(mesh->impl().mesh, kQueryNodes))) {
        world.log().error("NAV: cannot set up queries on the navigation mesh; navigation is off");
        dtFreeNavMeshQuery(query);
        query = nullptr;
        mesh.reset();
        return;
    }
    // Room for every enabled agent: 200 of them against a capacity of 128 give a crowd of 200.
    rebuildCrowd(std::max(capacity, live));
}

void NavigationService::Impl::rebuildCrowd(int newCapacity, const NavAgentState* skip) {
    dtFreeCrowd(crowd);
    retiring.clear();
    capacity = newCapacity;
    crowd = dtAllocCrowd();
    // The crowd is sized for its widest agent, 0.1 m at least: agents of 0.3 and 0.8 m on a mesh
    // built for 0.5 m give 0.8.
    float maxRadius = mesh->settings().agentRadius;
    for (const auto& s : agents)
        if (s.agent) maxRadius = std::max(maxRadius, s.agent->radius);
    if (!crowd || !crowd->init(capacity, std::max(maxRadius, 0.1f), mesh->impl().mesh)) {
        world.log().error("NAV: cannot set up a crowd of ", capacity, " agents; agents will not move");
        dtFreeCrowd(crowd);
        crowd = nullptr;
        return;
    }
    // Avoidance levels from cheap to thorough: more sampling directions, rings and refinement depth.
    dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
    const unsigned char levels[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        p.velBias = 0.5f;
        p.adaptiveDivs = levels[i][0];
        p.adaptiveRings = levels[i][1];
        p.adaptiveDepth = levels[i][2];
        crowd->setObstacleAvoidanceParams(i, &p);
    }
    // The new crowd has default filters, so the table starts empty. The mask of every area is
    // asked for first and so takes slot 0, which filterSlot() falls back on.
    filterMasks.fill(-1);
    filterSlot(kAllNavAreas);
    for (auto& s : agents) {
        s.crowd = -1;
        s.link = NavLinkPhase::None;
        s.linkData = {};
        s.planned = false;
    }
    for (auto& s : agents)
        if (s.agent && &s != skip && s.crowd < 0) place(s);
}

dtQueryFilter NavigationService::Impl::makeFilter(int areaMask) const {
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & kAllNavAreas));
    f.setExcludeFlags(0);
    for (int a = 0; a < kNavAreaCount; ++a) f.setAreaCost(a, areaCosts[static_cast<std::size_t>(a)]);
    return f;
}

// Finds or fills the crowd filter for a mask and returns its index; needs a crowd. Agents with
// equal masks share a slot.
int NavigationService::Impl::filterSlot(int areaMask) {
    areaMask &= kAllNavAreas;
    for (std::size_t i = 0; i < filterMasks.size(); ++i)
        if (filterMasks[i] == areaMask) return static_cast<int>(i);
    for (std::size_t i = 0; i < filterMasks.size(); ++i) {
        if (filterMasks[i] >= 0) continue;
        filterMasks[i] = areaMask;
        *crowd->getEditableFilter(static_cast<int>(i)) = makeFilter(areaMask);
        return static_cast<int>(i);
    }
    if (!filtersFullLogged) {
        world.log().warning("NAV: more than ", filterMasks.size(),
                            " different agent area masks; the extra ones walk every area");
        filtersFullLogged = true;
    }
    return 0;
}

bool NavigationService::Impl::snap(const Vec3& p, const dtQueryFilter& filter, float reach, float up,
                                   Vec3& out, dtPolyRef& ref) const {
    if (!query) return false;
    const float extents[3] = {reach, up, reach};
    // The search writes to local variables, so `out` and `ref` keep their values on failure.
    dtPolyRef found = 0;
    Vec3 nearest(0);
    if (dtStatusFailed(query->findNearestPoly(nav::xyz(p), extents, &filter, &found, nav::xyz(nearest))) ||
        !found)
        return false;
    if (nav::distance2D(nearest, p) > reach) return false;  // the search box's corners reach further
    out = nearest;
    ref = found;
    return true;
}

float NavigationService::Impl::agentHeightReach() const {
    return mesh ? mesh->settings().agentHeight : 2.0f;
}

// ---------------------------------------------------------------- the service

NavigationService::NavigationService(World& world, NavServiceSettings settings)
    : impl_(std::make_unique<Impl>(world, settings)) {}

// Defaulted here, where Impl is a complete type, as unique_ptr needs for deleting it.
NavigationService::~NavigationService() = default;

void NavigationService::setNavMesh(std::unique_ptr<NavMesh> mesh) {
    impl_->setMesh(std::move(mesh));
}

const NavMesh* NavigationService::navMesh() const {
    return impl_->mesh.get();
}

// Costs at or below zero become 0.001. Filters hold copies of the costs, so each slot in use is
// filled again; without a crowd the stored cost waits for rebuildCrowd().
void NavigationService::setAreaCost(int area, float cost) {
    if (area < 0 || area >= kNavAreaCount) return;
    impl_->areaCosts[static_cast<std::size_t>(area)] = std::max(cost, 1e-3f);
    if (!impl_->crowd) return;
    for (std::size_t i = 0; i < impl_->filterMasks.size(); ++i)
        if (impl_->filterMasks[i] >= 0)
            *impl_->crowd->getEditableFilter(static_cast<int>(i)) = impl_->makeFilter(impl_->filterMasks[i]);
}

float NavigationService::areaCost(int area) const {
    if (area < 0 || area >= kNavAreaCount) return 1;
    return impl_->areaCosts[static_cast<std::size_t>(area)];
}

void NavigationService::setFocus(const Vec3& point) {
    impl_->hasFocus = true;
    impl_->focus = point;
}

int NavigationService::agentCount() const {
    return impl_->live;
}

void NavigationService::beginFrame(World& world) {
    impl_->step(world.time().deltaTime);
}

}  // namespace pavouk
