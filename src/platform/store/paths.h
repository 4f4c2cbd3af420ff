#pragma once
// Where the game keeps what outlives a run, following the XDG base-directory layout.

#include <filesystem>

namespace pavouk {

/// Directory of the stored settings: $XDG_DATA_HOME/pavouk, else ~/.local/share/pavouk,
/// else ./pavouk-data when HOME is unset too. Relative XDG values are ignored, as XDG asks.
std::filesystem::path defaultDataDir();

/// Directory of logs: $XDG_STATE_HOME/pavouk, else ~/.local/state/pavouk, else ./pavouk-data.
std::filesystem::path defaultStateDir();

/// Directory of files the game can rebuild at any time (navigation meshes): $XDG_CACHE_HOME/pavouk,
/// else ~/.cache/pavouk, else ./pavouk-data/cache. Every cache of the game goes in a folder of its own here.
std::filesystem::path defaultCacheDir();

/// The folder of the cached navigation meshes inside a cache directory: <cacheDir>/navmesh.
std::filesystem::path navMeshCacheDir(const std::filesystem::path& cacheDir);

/// The settings file inside a data directory: <dataDir>/settings.db.
std::filesystem::path settingsFile(const std::filesystem::path& dataDir);

}  // namespace pavouk
