#pragma once
// Inside a NavMesh: the library's mesh and the table of its off-mesh links. Included only by the
// navigation module's own sources.

#include <DetourNavMesh.h>

#include <cstdint>
#include <vector>

#include "nav/nav_mesh.h"

namespace pavouk {

/// One off-mesh link polygon as it ended up in the mesh (end points snapped onto the ground).
struct NavLinkInfo {
    dtPolyRef ref = 0;
    Vec3 start{0};
    Vec3 end{0};
    bool bidirectional = true;
    int linkId = 0;  ///< index of the link in the build input
};

struct NavMesh::Impl {
    Impl() = default;
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    dtNavMesh* mesh = nullptr;  // owned
    NavBuildSettings settings;
    Bounds bounds;
    std::uint64_t key = 0;
    bool fromCache = false;
    std::vector<NavLinkInfo> links;

    /// Fills `links` from the tiles; call once every tile is in.
    void indexLinks();
};

}  // namespace pavouk
