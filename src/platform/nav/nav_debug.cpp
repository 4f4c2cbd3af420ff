// Debug line segments of the navigation mesh, its links and the agents' paths.

#include <DetourNavMesh.h>

#include "core/world.h"
#include "nav/nav_mesh_internal.h"
#include "nav/nav_service_internal.h"
#include "nav/nav_util_internal.h"

namespace pavouk {

namespace {
constexpr Vec4 kBorder{0.05f, 0.35f, 0.9f, 1.0f};
constexpr Vec4 kInner{0.3f, 0.6f, 1.0f, 0.35f};
constexpr Vec4 kLink{1.0f, 0.55f, 0.1f, 1.0f};
constexpr Vec4 kPath{0.2f, 0.9f, 0.3f, 1.0f};
// Size of the stack buffer for one path in debugLines(), passed to pathCorners as its limit.
constexpr int kMaxPathPoints = 64;
}  // namespace

// The list is built afresh on each call. Without a mesh it stays empty, and that early return is
// what lets the code below dereference m.mesh.
std::vector<DebugLine> NavigationService::debugLines(const NavDebugOptions& options) const {
    std::vector<DebugLine> lines;
    const Impl& m = *impl_;
    if (!m.mesh) return lines;
    const Vec3 lift(0, options.lift, 0);
    const dtNavMesh& nm = *m.mesh->impl().mesh;
    if (options.mesh) {
        for (int t = 0; t < nm.getMaxTiles(); ++t) {
            const dtMeshTile* tile = nm.getTile(t);
            // getMaxTiles() is the number of slots, not of loaded tiles; a slot without a header
            // holds nothing to draw.
            if (!tile || !tile->header) continue;
            for (int i = 0; i < tile->header->polyCount; ++i) {
                const dtPoly& poly = tile->polys[i];
                // An off-mesh connection is stored as a polygon of two vertices, with no outline;
                // links are drawn as arcs below.
                if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
                for (int j = 0; j < poly.vertCount; ++j) {
                    // Detour stores 0 for an edge with no neighbour, the neighbour's index plus
                    // one within the tile, or DT_EXT_LINK for an edge on the tile's border.
                    const unsigned short nei = poly.neis[j];
                    // Inner edges are shared: draw each once, from the polygon with the lower index.
                    const bool inner = nei != 0;
                    // Polygon 5 with nei 3 borders polygon 2 and skips the edge, since 2 < 5;
                    // polygon 2 holds nei 6 and draws it. Edges flagged DT_EXT_LINK carry no index
                    // in this tile, so they are not skipped.
                    if (inner && !(nei & DT_EXT_LINK) && nei - 1 < i) continue;
                    const Vec3 a = nav::vec(&tile->verts[poly.verts[j] * 3]);
                    // The modulo joins the last vertex back to the first.
                    const Vec3 b = nav::vec(&tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3]);
                    lines.push_back({a + lift, b + lift, inner ? kInner : kBorder});
                }
            }
        }
    }
    if (options.links) {
        for (const NavLinkInfo& l : m.mesh->impl().links) {
            // An arc: up from the start to above the middle, down to the end.
            const float rise = 0.25f * glm::distance(l.start, l.end) + 0.25f;
            const Vec3 top = (l.start + l.end) * 0.5f + Vec3(0, rise, 0);
            lines.push_back({l.start + lift, top + lift, kLink});
            lines.push_back({top + lift, l.end + lift, kLink});
        }
    }
    if (options.paths) {
        float points[kMaxPathPoints * 3];
        for (const NavAgentState& s : m.agents) {
            if (!s.agent || !m.hasPathOf(s)) continue;
            const int n = m.pathCorners(s, points, kMaxPathPoints);
            // n corners give n - 1 segments, so fewer than two corners draw nothing.
            for (int i = 1; i < n; ++i)
                lines.push_back(
                    {nav::vec(&points[(i - 1) * 3]) + lift, nav::vec(&points[i * 3]) + lift, kPath});
        }
    }
    return lines;
}

}  // namespace pavouk
