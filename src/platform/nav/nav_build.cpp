/*
 * Turns world-space triangles and links into a tiled Detour mesh by running Recast once per tile.
 * Control starts in buildNavMesh: makePlan converts metres into cells and fixes the tile grid, the
 * triangles are given their areas, the links are split into lanes, and triangle indices are sorted
 * into per-tile lists. Worker threads then claim tiles and run buildTile over that shared input,
 * which is no longer changed by then, each writing its result to the tile's own slot. After the
 * workers have been joined, the calling thread alone adds the finished tiles to the mesh. A tile
 * that yields no data is skipped, and the build returns nullptr if no tile could be added.
 */
#include "nav/nav_build.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "core/log.h"
#include "nav/nav_mesh_internal.h"

namespace pavouk {

namespace {

// Poly refs are 32 bits: tile and polygon indices share 22 of them, the salt takes the rest.
constexpr int kRefIndexBits = 22;
// Polygon bits a tile must keep. With 22 bits to share, the tile index gets at most 12, so a mesh
// has at most 4096 tiles; makePlan enlarges the tiles until that holds.
constexpr int kMinPolyBits = 10;
constexpr int kMaxGridCells = 16384;  // per side; a larger level is refused, not ground through
// Cells in all: 512 × 512 m at the default 0.25 m cells, several times the largest level. The build's
// time grows with the area (a 4 km square took half a minute), so a level loads in about a second or
// is refused.
constexpr long long kMaxGridArea = 2048LL * 2048;

// Forwards the library's warnings and errors to our log; progress lines are dropped.
class BuildContext : public rcContext {
public:
    // Both arguments are kept by reference, so the log and the label must outlive the context.
    BuildContext(Log& log, const std::string& label) : rcContext(true), log_(log), label_(label) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_PROGRESS) return;
        log_.warning("NAV: ", label_, ": ", std::string_view(msg, static_cast<std::size_t>(len)));
    }

private:
    Log& log_;
    const std::string& label_;
};

// One overload per Recast type, so that a single deleter picks the matching free function; these
// objects come from the library's own allocators and must not be deleted with plain delete.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, HeightfieldDeleter>;

// Off-mesh links as the library takes them, a wide link split into lanes.
struct LinkArrays {
    std::vector<float> verts;
    std::vector<float> radii;
    std::vector<unsigned short> flags;
    std::vector<unsigned char> areas;
    std::vector<unsigned char> dirs;
    std::vector<unsigned int> ids;
    [[nodiscard]] int count() const { return static_cast<int>(radii.size()); }
};

// Builds parallel arrays: entry i of radii, flags, areas, dirs and ids belongs to the six floats
// that start at verts[6 * i]. The same arrays go to every tile that is built, and Detour stores a
// connection only in the tile where its start point lies.
LinkArrays linkArrays(const NavGeometry& geometry, const NavBuildSettings& s) {
    LinkArrays out;
    // The mesh stops a radius short of every ledge, so an end point on the ledge itself must reach
    // further than that to land.
    const float reach = s.agentRadius * 2 + s.cellSize;
    // The floor of 0.1 m keeps the division below finite when the agent radius is 0.
    const float laneWidth = std::max(2 * s.agentRadius, 0.1f);
    for (std::size_t i = 0; i < geometry.links().size(); ++i) {
        const NavLinkDesc& l = geometry.links()[i];
        // The height difference is dropped so that the lanes spread out horizontally, at right
        // angles to the link's direction.
        Vec3 across = glm::cross(Vec3(l.end.x - l.start.x, 0, l.end.z - l.start.z), kUp);
        across = normalizeOrZero(across);
        // With an agent radius of 0.5 a lane is 1 m wide, so a link 3 m wide gets 3 lanes and one
        // 1.2 m wide rounds to a single lane.
        const int lanes = l.width > laneWidth ? static_cast<int>(std::lround(l.width / laneWidth)) : 1;
        for (int lane = 0; lane < lanes; ++lane) {
            // Lane centres, evenly spaced about the link's middle line: 3 lanes over 3 m lie at
            // -1, 0 and 1 m.
            const float offset = lanes == 1 ? 0 : ((lane + 0.5f) / lanes - 0.5f) * l.width;
            const Vec3 a = l.start + across * offset, b = l.end + across * offset;
            out.verts.insert(out.verts.end(), {a.x, a.y, a.z, b.x, b.y, b.z});
            out.radii.push_back(reach);
            // Clamped before the shift below, since a negative area would make that shift
            // undefined.
            const int area = std::clamp(l.area, 0, kNavAreaCount - 1);
            out.flags.push_back(static_cast<unsigned short>(1u << area));
            out.areas.push_back(static_cast<unsigned char>(area));
            out.dirs.push_back(l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
            // The id is the link's index in geometry.links(), so the lanes of one link share it.
            out.ids.push_back(static_cast<unsigned int>(i));
        }
    }
    return out;
}

// Per triangle: the library's area (our area + 1; 0 is "not walkable"), from the source's kind and
// the slope.
std::vector<unsigned char> triangleAreas(const NavGeometry& g, float maxSlopeDegrees) {
    // Compares cosines instead of angles: a limit of 45° asks for an upward normal component above
    // about 0.707. Clamping to 0..90° stays on the stretch where the cosine falls steadily as the
    // slope grows.
    const float minUp = std::cos(glm::radians(std::clamp(maxSlopeDegrees, 0.0f, 90.0f)));
    const auto& v = g.vertices();
    const auto& t = g.triangles();
    std::vector<unsigned char> out(g.triangleCount(), RC_NULL_AREA);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int area = g.triangleAreas()[i];
        // A negative source area means not walkable. The triangle keeps RC_NULL_AREA but is still
        // rasterised, so it goes on blocking space.
        if (area < 0) continue;
        const auto at = [&](int k) {
            const auto j = static_cast<std::size_t>(t[i * 3 + static_cast<std::size_t>(k)]) * 3;
            return Vec3(v[j], v[j + 1], v[j + 2]);
        };
        // The winding decides which way the normal points: a triangle wound clockwise as seen from
        // above gets a downward normal and fails the slope test, however flat it is.
        const Vec3 n = glm::cross(at(1) - at(0), at(2) - at(0));
        const float len = glm::length(n);
        if (!(len > 1e-12f)) continue;  // degenerate (or not finite)
        if (n.y / len > minUp) out[i] = static_cast<unsigned char>(area + 1);
    }
    return out;
}

// Filled by makePlan and then only read, so the workers can share it. bmin and bmax span the whole
// level; the bounds inside cfg stay zero here, because buildTile sets them in its own copy for
// each tile.
struct Plan {
    rcConfig cfg{};
    float bmin[3]{}, bmax[3]{};
    int tilesX = 0, tilesZ = 0;
    float tileWorld = 0;
    int tileBits = 0, polyBits = 0;
};

// The smallest number of bits that can index n items: 1 gives 0, 5 gives 3 and 4096 gives 12.
int bitsFor(int n) {
    int bits = 0;
    while ((1 << bits) < n) ++bits;
    return bits;
}

// Checks the input and derives the sizes in cells and the tile grid. When it returns false, `why`
// holds the reason and the plan may be only partly filled, so it must not be used.
bool makePlan(const NavGeometry& g, const NavBuildSettings& s, Plan& plan, std::string& why) {
    const Bounds b = g.bounds();
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(b.min[i]) || !std::isfinite(b.max[i])) {
            why = "the geometry has coordinates that are not finite numbers";
            return false;
        }
    }
    // Written as !(x > 0) rather than x <= 0 so that a NaN size or height is refused too.
    if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || s.agentRadius < 0) {
        why = "cell size, cell height and agent height must be positive";
        return false;
    }
    rcConfig& c = plan.cfg;
    c.cs = s.cellSize;
    c.ch = s.cellHeight;
    c.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding goes against the agent: height and radius up, climb down. With 0.2 m cell height
    // and 0.25 m cells, a height of 1.7 m becomes 9 cells, a climb of 0.5 m becomes 2, and a
    // radius of 0.6 m becomes 3.
    c.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / c.ch));
    c.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / c.ch));
    c.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / c.cs));
    c.maxEdgeLen = static_cast<int>(s.edgeMaxLength / c.cs);
    c.maxSimplificationError = s.edgeMaxError;
    // The settings give a region's side in cells while Recast wants an area in cells, hence the
    // square: a size of 8 means 64 cells.
    c.minRegionArea = static_cast<int>(rcSqr(s.regionMinSize));
    c.mergeRegionArea = static_cast<int>(rcSqr(s.regionMergeSize));
    c.maxVertsPerPoly = std::clamp(s.vertsPerPoly, 3, DT_VERTS_PER_POLYGON);
    // The setting counts cells, so 6 at 0.25 m cells samples every 1.5 m. Below 0.9 it becomes 0,
    // which turns the extra height sampling off in Recast.
    c.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : c.cs * s.detailSampleDistance;
    c.detailSampleMaxError = c.ch * s.detailSampleMaxError;
    // Cells each tile rasterises beyond its edges. Erosion and region building look at
    // neighbouring cells, so without this margin a tile's edge would be treated as the end of the
    // ground and adjoining tiles would not meet.
    c.borderSize = c.walkableRadius + 3;

    for (int i = 0; i < 3; ++i) plan.bmin[i] = b.min[i], plan.bmax[i] = b.max[i];
    // Voxel tops round up to the next cell boundary: half a cell low, a floor at a round height
    // rounds up by half a cell rather than by a whole one (or none) depending on float noise.
    plan.bmin[1] -= c.ch * 0.5f;
    int gw = 0, gh = 0;
    rcCalcGridSize(plan.bmin, plan.bmax, c.cs, &gw, &gh);
    // Both limits apply: a strip of 16384 × 256 cells just passes, while 4096 × 2048 is refused
    // for its area although each side is short enough.
    if (gw > kMaxGridCells || gh > kMaxGridCells || static_cast<long long>(gw) * gh > kMaxGridArea) {
        why = "the level is " + std::to_string(b.size().x) + " × " + std::to_string(b.size().z) +
              " m, too large for cells of " + std::to_string(c.cs) + " m";
        return false;
    }
    int tile = std::max(16, s.tileSize);
    // Doubles the tile side until the tile index leaves enough bits for polygons. A grid of 2048 ×
    // 2048 cells with tiles of 16 needs 16384 tiles, or 14 bits, which leaves 8; tiles of 32 need
    // 4096, or 12 bits, which leaves 10, and the loop stops. It must end, since the tile count
    // shrinks towards 1.
    for (;;) {
        plan.tilesX = std::max(1, (gw + tile - 1) / tile);
        plan.tilesZ = std::max(1, (gh + tile - 1) / tile);
        plan.tileBits = bitsFor(plan.tilesX * plan.tilesZ);
        if (kRefIndexBits - plan.tileBits >= kMinPolyBits) break;
        tile *= 2;
    }
    // Capped at 16 because the polygon mesh stores its indices in 16 bits: a level of one tile
    // would otherwise claim all 22.
    plan.polyBits = std::min(kRefIndexBits - plan.tileBits, 16);
    c.tileSize = tile;
    // The border lies on both sides: 64 cells with a border of 6 make a field 76 cells wide.
    c.width = c.height = tile + c.borderSize * 2;
    plan.tileWorld = static_cast<float>(tile) * c.cs;
    return true;
}

struct TileData {
    unsigned char* data = nullptr;  // dtAlloc'ed; handed to the mesh
    int size = 0;
};

// Builds one tile from the triangles that touch it; empty data when nothing there is walkable.
TileData buildTile(const Plan& plan, const NavGeometry& g, const std::vector<unsigned char>& areas,
                   const std::vector<int>& tris, const LinkArrays& links, int tx, int tz,
                   const NavBuildSettings& s, BuildContext& ctx, Log& log, const std::string& label) {
    // Empty data stands both for a tile without ground and for one whose build failed; the caller
    // skips the two alike.
    if (tris.empty()) return {};
    rcConfig cfg = plan.cfg;
    const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
    // Grows the tile by the border on each side. With 16 m tiles and a 1.5 m border, tile 1 covers
    // 14.5 to 33.5 m from the origin, which is 19 m or 76 cells of 0.25 m and so matches
    // cfg.width.
    cfg.bmin[0] = plan.bmin[0] + static_cast<float>(tx) * plan.tileWorld - pad;
    cfg.bmin[1] = plan.bmin[1];
    cfg.bmin[2] = plan.bmin[2] + static_cast<float>(tz) * plan.tileWorld - pad;
    cfg.bmax[0] = plan.bmin[0] + static_cast<float>(tx + 1) * plan.tileWorld + pad;
    cfg.bmax[1] = plan.bmax[1];
    cfg.bmax[2] = plan.bmin[2] + static_cast<float>(tz + 1) * plan.tileWorld + pad;

    std::vector<int> indices;
    std::vector<unsigned char> triAreas;
    indices.reserve(tris.size() * 3);
    triAreas.reserve(tris.size());
    // Only the index triples are copied; they still point into the level's full vertex array.
    // triAreas must stay in step with them, one entry per triple.
    for (int t : tris) {
        const auto i = static_cast<std::size_t>(t);
        indices.insert(indices.end(),
                       {g.triangles()[i * 3], g.triangles()[i * 3 + 1], g.triangles()[i * 3 + 2]});
        triAreas.push_back(areas[i]);
    }

    RcPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return {};
    if (!rcRasterizeTriangles(&ctx, g.vertices().data(), static_cast<int>(g.vertices().size() / 3),
                              indices.data(), triAreas.data(), static_cast<int>(triAreas.size()), *solid,
                              cfg.walkableClimb))
        return {};
    // The order matters: this filter can turn spans walkable again, so the ledge filter has to run
    // after it or its result would be undone.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return {};
    // The compact field holds its own copy of what it needs, so the solid one is freed early to
    // lower the peak memory of each worker.
    solid.reset();
    // Shrinks the walkable area by the agent's radius before regions are formed, so that a path
    // for the agent's centre keeps its body clear of walls.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return {};
    bool regions = false;
    switch (s.partition) {
        case NavPartition::Watershed:
            // The watershed method reads the distance field, so that has to be built first; the
            // other two partitions work without it.
            regions = rcBuildDistanceField(&ctx, *chf) &&
                      rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavPartition::Monotone:
            regions =
                rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavPartition::Layers:
            regions = rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea);
            break;
    }
    if (!regions) return {};

    RcPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return {};
    if (cset->nconts == 0) return {};
    RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return {};
    RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return {};
    if (pmesh->npolys == 0) return {};
    // Detour refuses a tile with this many vertices; testing here lets the log name the tile and
    // the remedy.
    if (pmesh->nverts >= 0xffff) {
        log.error("NAV: ", label, ": tile (", tx, ", ", tz, ") has ", pmesh->nverts,
                  " vertices, more than a tile can hold; lower tileSize");
        return {};
    }
    // A connection stored in a tile takes up a polygon there. The sum counts the whole level's
    // lanes, an upper bound on what this tile could receive.
    if (pmesh->npolys + links.count() > (1 << plan.polyBits)) {
        log.error("NAV: ", label, ": tile (", tx, ", ", tz, ") has ", pmesh->npolys,
                  " polygons, more than a tile can hold; lower tileSize");
        return {};
    }

    // Our areas are stored one below the library's build areas; flags carry one bit per area so
    // that masks select areas.
    std::vector<unsigned char> polyAreas(static_cast<std::size_t>(pmesh->npolys));
    std::vector<unsigned short> polyFlags(static_cast<std::size_t>(pmesh->npolys));
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Undoes the + 1 from triangleAreas, so library area 1 becomes our area 0. The max keeps a
        // 0 from turning into -1, which could not be shifted below.
        const int area = std::max(1, static_cast<int>(pmesh->areas[i])) - 1;
        polyAreas[static_cast<std::size_t>(i)] = static_cast<unsigned char>(area);
        polyFlags[static_cast<std::size_t>(i)] = static_cast<unsigned short>(1u << area);
    }

    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = polyAreas.data();
    p.polyFlags = polyFlags.data();
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    if (links.count() > 0) {
        p.offMeshConVerts = links.verts.data();
        p.offMeshConRad = links.radii.data();
        p.offMeshConFlags = links.flags.data();
        p.offMeshConAreas = links.areas.data();
        p.offMeshConDir = links.dirs.data();
        p.offMeshConUserID = links.ids.data();
        p.offMeshConCount = links.count();
    }
    // Detour calls the second horizontal tile axis y; here it runs along z.
    p.tileX = tx;
    p.tileY = tz;
    p.tileLayer = 0;
    // Recast has already taken the border off these bounds, so they are the tile's own and not the
    // padded ones in cfg.
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    // These three are in metres, unlike the fields of similar name in cfg, which count cells.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    TileData out;
    if (!dtCreateNavMeshData(&p, &out.data, &out.size)) return {};
    return out;
}

}  // namespace

std::unique_ptr<NavMesh> buildNavMesh(const NavGeometry& geometry, const NavBuildSettings& settings, Log& log,
                                      const NavBuildOptions& options) {
    const std::string& label = options.label;
    if (geometry.empty()) {
        log.warning("NAV: ", label, ": no navigation geometry; there is no navigation mesh");
        return nullptr;
    }
    Plan plan;
    std::string why;
    if (!makePlan(geometry, settings, plan, why)) {
        log.error("NAV: ", label, ": cannot build the navigation mesh: ", why);
        return nullptr;
    }
    const std::vector<unsigned char> areas = triangleAreas(geometry, settings.agentMaxSlope);
    const LinkArrays links = linkArrays(geometry, settings);

    // Triangles per tile, widened by the border each tile rasterises beyond its edges.
    const int tileCount = plan.tilesX * plan.tilesZ;
    // Tile (x, z) has index z * tilesX + x; the workers take it apart again with % and /, so the
    // two must agree.
    std::vector<std::vector<int>> perTile(static_cast<std::size_t>(tileCount));
    const float pad = static_cast<float>(plan.cfg.borderSize) * plan.cfg.cs;
    const auto& v = geometry.vertices();
    const auto& t = geometry.triangles();
    for (std::size_t i = 0; i < geometry.triangleCount(); ++i) {
        float lo[2] = {v[static_cast<std::size_t>(t[i * 3]) * 3],
                       v[static_cast<std::size_t>(t[i * 3]) * 3 + 2]};
        float hi[2] = {lo[0], lo[1]};
        for (int k = 1; k < 3; ++k) {
            const auto j = static_cast<std::size_t>(t[i * 3 + static_cast<std::size_t>(k)]) * 3;
            lo[0] = std::min(lo[0], v[j]), hi[0] = std::max(hi[0], v[j]);
            lo[1] = std::min(lo[1], v[j + 2]), hi[1] = std::max(hi[1], v[j + 2]);
        }
        // The clamp is needed at both ends: subtracting the pad can give -1, and a point on the
        // level's far edge can give n.
        const auto cell = [&](float x, float origin, int n) {
            return std::clamp(static_cast<int>(std::floor((x - origin) / plan.tileWorld)), 0, n - 1);
        };
        // With 16 m tiles and a 1.5 m pad, a triangle from x = 17 to 20 goes to tile 1 and also to
        // tile 0, whose border reaches 17.5.
        const int x0 = cell(lo[0] - pad, plan.bmin[0], plan.tilesX),
                  x1 = cell(hi[0] + pad, plan.bmin[0], plan.tilesX);
        const int z0 = cell(lo[1] - pad, plan.bmin[2], plan.tilesZ),
                  z1 = cell(hi[1] + pad, plan.bmin[2], plan.tilesZ);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                perTile[static_cast<std::size_t>(z * plan.tilesX + x)].push_back(static_cast<int>(i));
    }

    // Sized before the workers start and never resized, so each can write the slot of the tile it
    // claimed without a lock.
    std::vector<TileData> tiles(static_cast<std::size_t>(tileCount));
    // hardware_concurrency may return 0, which the clamp raises to 1. The limit of 8 applies only
    // to this automatic choice; a requested count is limited by the number of tiles alone.
    int threads = options.threads > 0
                      ? options.threads
                      : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
    threads = std::clamp(threads, 1, tileCount);
    std::atomic<int> next{0};
    // Each next++ hands out an index once, so a thread that meets cheap tiles simply takes more of
    // them. The Recast context belongs to one worker, but the log is shared, so it is called from
    // several threads at once.
    const auto work = [&] {
        BuildContext ctx(log, label);
        for (int i = next++; i < tileCount; i = next++) {
            const auto ui = static_cast<std::size_t>(i);
            tiles[ui] = buildTile(plan, geometry, areas, perTile[ui], links, i % plan.tilesX, i / plan.tilesX,
                                  settings, ctx, log, label);
        }
    };
    if (threads == 1) {
        work();
    } else {
        std::vector<std::thread> pool;
        pool.reserve(static_cast<std::size_t>(threads));
        for (int i = 0; i < threads; ++i) pool.emplace_back(work);
        for (auto& th : pool) th.join();
    }

    auto impl = std::make_unique<NavMesh::Impl>();
    impl->settings = settings;
    impl->bounds = geometry.bounds();
    impl->mesh = dtAllocNavMesh();
    dtNavMeshParams params{};
    // Must be the origin the tiles were laid out from, including the half cell taken off its
    // height, because Detour finds a tile from a position relative to it.
    rcVcopy(params.orig, plan.bmin);
    params.tileWidth = plan.tileWorld;
    params.tileHeight = plan.tileWorld;
    // Room for a power of two: 5 tiles take 3 bits and reserve 8 slots.
    params.maxTiles = 1 << plan.tileBits;
    params.maxPolys = 1 << plan.polyBits;
    if (!impl->mesh || dtStatusFailed(impl->mesh->init(&params))) {
        // No tile has been handed to the mesh yet, so the buffers are still ours to free; dtFree
        // accepts the null ones.
        for (auto& tile : tiles) dtFree(tile.data);
        log.error("NAV: ", label, ": cannot set up a navigation mesh of ", tileCount, " tiles");
        return nullptr;
    }
    int added = 0;
    for (auto& tile : tiles) {
        if (!tile.data) continue;
        // On success the flag makes the mesh the owner of the data; on failure it stays ours and
        // is freed here.
        if (dtStatusFailed(impl->mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(tile.data);
            continue;
        }
        ++added;
    }
    if (added == 0) {
        log.warning("NAV: ", label, ": nothing is walkable in ", geometry.triangleCount(),
                    " triangles (ground must be marked walkable, slope at most ", settings.agentMaxSlope,
                    "°, headroom at least ", settings.agentHeight, " m); there is no navigation mesh");
        return nullptr;
    }
    impl->indexLinks();
    return std::make_unique<NavMesh>(std::move(impl));
}

}  // namespace pavouk
