// Point queries on the navigation mesh: nearest point within a radius, random point around a centre.

#include <DetourCommon.h>

#include <cmath>

#include "core/world.h"
#include "nav/nav_mesh_internal.h"
#include "nav/nav_service_internal.h"
#include "nav/nav_util_internal.h"

namespace pavouk {

namespace {

constexpr int kMaxPolys = 128;
constexpr int kRandomTries = 16;

// The library draws random numbers through a plain function pointer; the generator of the world
// that asks is lent to it for the length of one query on this thread.
thread_local Random* lentRandom = nullptr;

float drawUnit() {
    // The library wants [0, 1).
    return lentRandom ? lentRandom->value() * 0.99999994f : 0.5f;
}

class LendRandom {
public:
    explicit LendRandom(Random& r) : previous_(lentRandom) { lentRandom = &r; }
    ~LendRandom() { lentRandom = previous_; }
    LendRandom(const LendRandom&) = delete;
    LendRandom& operator=(const LendRandom&) = delete;

private:
    Random* previous_;
};

}  // namespace

bool NavigationService::findNearestPoint(const Vec3& point, float radius, Vec3& out, int areaMask) const {
    const Impl& m = *impl_;
    if (!m.query || !(radius >= 0) || !std::isfinite(radius)) return false;
    const dtQueryFilter filter = m.makeFilter(areaMask);
    const float extents[3] = {radius, radius, radius};
    dtPolyRef polys[kMaxPolys];
    int count = 0;
    m.query->queryPolygons(nav::xyz(point), extents, &filter, polys, &count, kMaxPolys);
    // The library's own nearest-polygon pick favours a polygon under the point over a nearer one
    // beside it; measure every candidate in the box instead.
    float best = radius * radius;
    bool found = false;
    const auto consider = [&](dtPolyRef ref) {
        Vec3 closest(0);
        if (dtStatusFailed(m.query->closestPointOnPoly(ref, nav::xyz(point), nav::xyz(closest), nullptr)))
            return;
        const Vec3 d = closest - point;
        const float d2 = glm::dot(d, d);
        if (d2 <= best) {
            best = d2;
            out = closest;
            found = true;
        }
    };
    for (int i = 0; i < count; ++i) consider(polys[i]);
    if (count == kMaxPolys) {
        // More polygons than the buffer: the library's pick joins the candidates.
        dtPolyRef ref = 0;
        Vec3 nearest(0);
        if (dtStatusSucceed(
                m.query->findNearestPoly(nav::xyz(point), extents, &filter, &ref, nav::xyz(nearest))) &&
            ref)
            consider(ref);
    }
    return found;
}

bool NavigationService::findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners,
                                 int areaMask) const {
    corners.clear();
    const Impl& m = *impl_;
    if (!m.query) return false;
    const dtQueryFilter filter = m.makeFilter(areaMask);
    Vec3 start(0), end(0);
    dtPolyRef startRef = 0, endRef = 0;
    if (!m.snap(from, filter, 2.0f, m.agentHeightReach(), start, startRef) ||
        !m.snap(to, filter, 2.0f, m.agentHeightReach(), end, endRef))
        return false;
    constexpr int kMaxPathPolys = 256;
    constexpr int kMaxCorners = 64;
    dtPolyRef path[kMaxPathPolys];
    int count = 0;
    if (dtStatusFailed(m.query->findPath(startRef, endRef, nav::xyz(start), nav::xyz(end), &filter, path,
                                         &count, kMaxPathPolys)) ||
        count == 0)
        return false;
    // A partial path ends at the point of its last polygon nearest to the goal.
    Vec3 reached = end;
    if (path[count - 1] != endRef)
        m.query->closestPointOnPoly(path[count - 1], nav::xyz(end), nav::xyz(reached), nullptr);
    float points[kMaxCorners * 3];
    int n = 0;
    if (dtStatusFailed(m.query->findStraightPath(nav::xyz(start), nav::xyz(reached), path, count, points,
                                                 nullptr, nullptr, &n, kMaxCorners)) ||
        n == 0)
        return false;
    for (int i = 0; i < n; ++i) corners.emplace_back(points[3 * i], points[3 * i + 1], points[3 * i + 2]);
    return true;
}

bool NavigationService::randomPointAround(const Vec3& centre, float radius, Vec3& out, int areaMask) {
    Impl& m = *impl_;
    if (!m.query || !(radius >= 0) || !std::isfinite(radius)) return false;
    const dtQueryFilter filter = m.makeFilter(areaMask);
    Vec3 start(0);
    dtPolyRef startRef = 0;
    if (!m.snap(centre, filter, std::max(radius, 1e-3f), std::max(radius, m.agentHeightReach()), start,
                startRef))
        return false;
    if (nav::distance2D(start, centre) > radius) return false;

    Random& random = m.world.random();
    LendRandom lend(random);
    // The library picks a random polygon touching the circle and a random point on all of it, so
    // the point may lie far outside: draw again until one falls inside.
    for (int i = 0; i < kRandomTries; ++i) {
        dtPolyRef ref = 0;
        Vec3 p(0);
        if (dtStatusFailed(m.query->findRandomPointAroundCircle(startRef, nav::xyz(centre), radius, &filter,
                                                                drawUnit, &ref, nav::xyz(p))))
            break;
        if (nav::distance2D(p, centre) <= radius) {
            out = p;
            return true;
        }
    }
    // Unlucky draws (a circle much smaller than its polygons): walk from the centre toward a point
    // drawn inside the circle; walls stop the walk short, never beyond.
    const float angle = random.range(0.0f, 6.2831853f);
    const float reach = radius * std::sqrt(random.value());
    const Vec3 goal = start + Vec3(std::cos(angle) * reach, 0, std::sin(angle) * reach);
    Vec3 result(0);
    dtPolyRef visited[16];
    int visitedCount = 0;
    if (dtStatusSucceed(m.query->moveAlongSurface(startRef, nav::xyz(start), nav::xyz(goal), &filter,
                                                  nav::xyz(result), visited, &visitedCount, 16)) &&
        visitedCount > 0) {
        float h = result.y;
        if (dtStatusSucceed(m.query->getPolyHeight(visited[visitedCount - 1], nav::xyz(result), &h)))
            result.y = h;
        if (nav::distance2D(result, centre) <= radius) {
            out = result;
            return true;
        }
    }
    out = start;
    return true;
}

}  // namespace pavouk
