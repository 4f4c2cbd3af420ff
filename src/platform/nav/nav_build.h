#pragma once
// Building a navigation mesh from world-space geometry. Runs on any thread (the scene loading
// thread in the game); touches no world.

#include <memory>
#include <string>

#include "nav/nav_geometry.h"
#include "nav/nav_mesh.h"
#include "nav/nav_settings.h"

namespace pavouk {

class Log;

struct NavBuildOptions {
    /// Threads that build tiles side by side; 0 picks one per core, at most 8.
    int threads = 0;
    /// What is being built, for log lines (the scene's name).
    std::string label = "navmesh";
    /// The cache's entry for this place (a scene's name): one file per entry, replaced when the
    /// place's input changes. Empty: one file per input, named by its hash. Only the cache reads it.
    std::string cacheEntry;
};

/// Builds the mesh. Returns nullptr, with a "NAV: " line in the log naming `options.label` and the
/// reason, when there is nothing walkable or the input cannot be built; never throws on data.
[[nodiscard]] std::unique_ptr<NavMesh> buildNavMesh(const NavGeometry& geometry,
                                                    const NavBuildSettings& settings, Log& log,
                                                    const NavBuildOptions& options = {});

}  // namespace pavouk
