#pragma once
// The navigation mesh build as part of background scene loading: on the loading thread the hook
// collects the scene's NavMeshSource geometry and NavMeshLink links, reads the mesh from the cache
// or builds it (and caches it); on the game thread the preparation hands the mesh to the world's
// NavigationService. A scene without sources clears the mesh.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "mesh/mesh_data.h"
#include "nav/nav_build.h"
#include "nav/nav_geometry.h"
#include "nav/nav_settings.h"
#include "scene/load_hook.h"

namespace pavouk {

struct SceneData;

/// Triangles of a mesh asset by content path, for sources of the Mesh shape; nothing when it cannot
/// be loaded. Called on the loading thread.
using NavMeshLoader = std::function<std::optional<MeshData>(std::string_view path)>;

/// The build input of a parsed scene: every enabled NavMeshSource in world space and every
/// NavMeshLink. Problems (an unloadable mesh, a link end naming no object) are logged with the
/// scene file and the component's JSON path, and the piece is left out.
[[nodiscard]] NavGeometry collectNavGeometry(const SceneData& scene, const NavMeshLoader& loadMesh, Log& log,
                                             int* sourceCount = nullptr);

class NavSceneHook : public SceneLoadHook {
public:
    /// `cacheDirectory` holds the cached meshes (empty: no cache); `loadMesh` serves Mesh sources.
    NavSceneHook(NavBuildSettings settings, std::filesystem::path cacheDirectory, NavMeshLoader loadMesh = {},
                 int buildThreads = 0);

    std::unique_ptr<ScenePreparation> prepare(const SceneData& scene, const Content& content,
                                              Log& log) override;

    [[nodiscard]] const NavBuildSettings& settings() const { return settings_; }

private:
    NavBuildSettings settings_;
    std::filesystem::path cacheDirectory_;
    NavMeshLoader loadMesh_;
    int buildThreads_;
};

}  // namespace pavouk
