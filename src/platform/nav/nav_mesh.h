#pragma once
// A built navigation mesh: tiles of convex polygons plus the off-mesh links, ready for queries and
// agents. Made by the build or read from the cache, on any thread; used on the game thread.

#include <cstdint>
#include <memory>

#include "mesh/mesh_data.h"
#include "nav/nav_settings.h"

namespace pavouk {

class NavMesh {
public:
    struct Impl;  ///< the library's objects; only the navigation module's sources see inside
    explicit NavMesh(std::unique_ptr<Impl> impl);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Tiles that hold polygons.
    [[nodiscard]] int tileCount() const;
    /// Walkable polygons (links not counted).
    [[nodiscard]] int polygonCount() const;
    /// Off-mesh link polygons (a wide link counts once per lane).
    [[nodiscard]] int linkCount() const;
    /// Bounds of the input geometry the mesh was built from.
    [[nodiscard]] const Bounds& bounds() const;
    [[nodiscard]] const NavBuildSettings& settings() const;
    /// The cache key of the input it was built from.
    [[nodiscard]] std::uint64_t key() const;
    /// Read from the cache rather than built.
    [[nodiscard]] bool fromCache() const;

    [[nodiscard]] Impl& impl() { return *impl_; }
    [[nodiscard]] const Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace pavouk
