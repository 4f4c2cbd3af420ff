#pragma once
// The mesh service: loads meshes by content path (recipes and glTF files), caches them, and hands
// out a magenta stand-in for anything that cannot be loaded, so bad data never stops a scene.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "mesh/mesh_data.h"

namespace pavouk {

class Content;
class Log;
class World;

/// One loaded mesh, shared by everything that draws or collides with it.
struct MeshAsset {
    std::string path;       ///< content path it was loaded from ("" for the stand-in)
    MeshData data;          ///< triangles in the mesh's own axes
    Bounds bounds;          ///< bounds of `data` in the mesh's own axes
    bool fallback = false;  ///< the stand-in for a mesh that failed to load
    std::uint64_t id = 0;   ///< unique per asset of one library (GPU caches key on it)
};

class MeshLibrary {
public:
    /// Without `content` every load fails to the stand-in (tests, tools).
    MeshLibrary(const Content* content, Log& log);

    /// The world's mesh library; added (reading from the world's Content) when it has none yet.
    static MeshLibrary& of(World& world);

    /// The mesh at a content path: a recipe (JSON with "parts") or a glTF file (by its magic or its
    /// "asset" block). Loaded once; a failure is logged once and answered with the stand-in. Never null.
    /// Safe to call from a loading thread.
    std::shared_ptr<const MeshAsset> load(std::string_view path);
    /// The triangles at a path for colliders and navigation (sharing the cached asset), or null when
    /// the mesh failed to load: a missing collider is safer than a stand-in box that blocks the way.
    std::shared_ptr<const MeshData> loadData(std::string_view path);
    /// The stand-in: a unit box, magenta.
    [[nodiscard]] std::shared_ptr<const MeshAsset> fallback() const { return fallback_; }
    /// Registers generated geometry under a path (replacing an earlier one); later loads return it.
    std::shared_ptr<const MeshAsset> add(std::string path, MeshData data);
    /// Whether a path is cached (loaded, failed or added).
    [[nodiscard]] bool contains(std::string_view path) const;
    /// Forgets every cached mesh (assets in use stay alive with their users).
    void clear();

private:
    std::shared_ptr<const MeshAsset> loadUncached(const std::string& path, int depth);
    std::shared_ptr<MeshAsset> makeAsset(std::string path, MeshData data);

    const Content* content_;
    Log& log_;
    mutable std::recursive_mutex mutex_;  // recursive: recipes include recipes through load()
    std::unordered_map<std::string, std::shared_ptr<const MeshAsset>> cache_;
    std::shared_ptr<const MeshAsset> fallback_;
    std::uint64_t nextId_ = 1;
};

}  // namespace pavouk
