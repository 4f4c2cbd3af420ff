#pragma once
// The on-disk cache of built navigation meshes. A file is named by the hash of everything the build
// depends on (geometry, links, settings, the file format and the library's tile version), so a
// second load of an unchanged level reads its mesh instead of building it. Files are written
// atomically (temporary file, then rename); a file that fails any check is rebuilt, never trusted.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "nav/nav_build.h"
#include "nav/nav_geometry.h"
#include "nav/nav_mesh.h"
#include "nav/nav_settings.h"

namespace pavouk {

class Log;

/// Bumped whenever the file layout or the build's use of the settings changes.
inline constexpr std::uint32_t kNavCacheFormat = 1;

/// The cache key of one build input.
[[nodiscard]] std::uint64_t navCacheKey(const NavGeometry& geometry, const NavBuildSettings& settings);
/// The file name of a key inside the cache directory: "navmesh-<16 hex digits>.bin".
[[nodiscard]] std::string navCacheFileName(std::uint64_t key);
/// The file name of a named entry (a scene): "navmesh-<name, letters and digits kept>-<8 hex>.bin",
/// the hex digits a hash of the whole name, so names that differ only in other characters differ.
[[nodiscard]] std::string navCacheEntryFileName(std::string_view entry);

enum class NavCacheRead {
    Loaded,
    Missing,  ///< no such file
    Corrupt,  ///< unreadable or damaged; logged as a warning
    Stale,    ///< sound, but built from other input or in another format (the level changed); logged
};

/// Reads a cached mesh for `key`; nullptr unless the result is Loaded. A damaged file is logged with
/// its path and what is wrong.
[[nodiscard]] std::unique_ptr<NavMesh> loadNavMeshCache(const std::filesystem::path& file, std::uint64_t key,
                                                        const NavBuildSettings& settings, Log& log,
                                                        NavCacheRead* result = nullptr);
/// Writes a mesh atomically. Returns false (logged) when the directory or the file cannot be written.
bool saveNavMeshCache(const NavMesh& mesh, const std::filesystem::path& file, Log& log);

/// What loadOrBuildNavMesh did.
struct NavLoadReport {
    bool fromCache = false;
    bool rebuiltDamagedFile = false;
    bool replacedStaleFile = false;  ///< the entry held another input's mesh (the level changed)
    double milliseconds = 0;         ///< hashing plus reading or building
    std::filesystem::path file;      ///< the cache file (empty without a cache directory)
};

/// The mesh of `geometry`: from `cacheDirectory` when a good file is there, else built and saved
/// there. An empty directory path turns the cache off. nullptr when nothing is walkable.
[[nodiscard]] std::unique_ptr<NavMesh> loadOrBuildNavMesh(const NavGeometry& geometry,
                                                          const NavBuildSettings& settings,
                                                          const std::filesystem::path& cacheDirectory,
                                                          Log& log, const NavBuildOptions& options = {},
                                                          NavLoadReport* report = nullptr);

}  // namespace pavouk
