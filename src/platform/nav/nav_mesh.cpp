/*
 * Owns a Detour navigation mesh and answers simple questions about it. The links are copied once
 * out of the tiles into a flat list, which the link count, the debug drawing and the agents' link
 * crossing then read. Tile and polygon counts are instead worked out from the tiles on each call.
 */
#include "nav/nav_mesh.h"

#include "nav/nav_mesh_internal.h"

namespace pavouk {

NavMesh::Impl::~Impl() {
    dtFreeNavMesh(mesh);
}

// Clears the list first, so it can be run again; the mesh must already hold its tiles.
void NavMesh::Impl::indexLinks() {
    links.clear();
    const dtNavMesh& m = *mesh;
    for (int t = 0; t < m.getMaxTiles(); ++t) {
        const dtMeshTile* tile = m.getTile(t);
        if (!tile || !tile->header) continue;
        const dtPolyRef base = m.getPolyRefBase(tile);
        for (int i = 0; i < tile->header->offMeshConCount; ++i) {
            const dtOffMeshConnection& con = tile->offMeshCons[i];
            const dtPoly& poly = tile->polys[con.poly];
            // The ends are read from the connection's polygon, whose vertices Detour moves onto
            // the mesh surface when it connects them. enterLink() matches landing points against
            // these within a millimetre.
            const float* a = &tile->verts[poly.verts[0] * 3];
            const float* b = &tile->verts[poly.verts[1] * 3];
            NavLinkInfo info;
            // The base holds the tile's part of the reference and the polygon index fills the low
            // bits.
            info.ref = base | con.poly;
            info.start = Vec3(a[0], a[1], a[2]);
            info.end = Vec3(b[0], b[1], b[2]);
            info.bidirectional = (con.flags & DT_OFFMESH_CON_BIDIR) != 0;
            info.linkId = static_cast<int>(con.userId);
            links.push_back(info);
        }
    }
}

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMesh::~NavMesh() = default;

int NavMesh::tileCount() const {
    int n = 0;
    const dtNavMesh& m = *impl_->mesh;
    for (int t = 0; t < m.getMaxTiles(); ++t) {
        const dtMeshTile* tile = m.getTile(t);
        if (tile && tile->header) ++n;
    }
    return n;
}

int NavMesh::polygonCount() const {
    int n = 0;
    const dtNavMesh& m = *impl_->mesh;
    for (int t = 0; t < m.getMaxTiles(); ++t) {
        const dtMeshTile* tile = m.getTile(t);
        // polyCount includes one polygon per off-mesh connection: 120 with 3 connections counts as
        // 117.
        if (tile && tile->header) n += tile->header->polyCount - tile->header->offMeshConCount;
    }
    return n;
}

int NavMesh::linkCount() const {
    return static_cast<int>(impl_->links.size());
}
const Bounds& NavMesh::bounds() const {
    return impl_->bounds;
}
const NavBuildSettings& NavMesh::settings() const {
    return impl_->settings;
}
std::uint64_t NavMesh::key() const {
    return impl_->key;
}
bool NavMesh::fromCache() const {
    return impl_->fromCache;
}

}  // namespace pavouk
