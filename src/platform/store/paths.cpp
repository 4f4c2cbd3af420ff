#include "store/paths.h"

#include <cstdlib>

namespace pavouk {
namespace {

std::filesystem::path xdgDir(const char* variable, const char* homeRelative) {
    // The XDG base-directory rules say relative paths in these variables are invalid and to be ignored.
    if (const char* value = std::getenv(variable); value && *value) {
        std::filesystem::path dir(value);
        if (dir.is_absolute()) return dir / "pavouk";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / homeRelative / "pavouk";
    }
    return std::filesystem::path(".") / "pavouk-data";
}

}  // namespace

std::filesystem::path defaultDataDir() {
    return xdgDir("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path defaultStateDir() {
    return xdgDir("XDG_STATE_HOME", ".local/state");
}

std::filesystem::path defaultCacheDir() {
    std::filesystem::path dir = xdgDir("XDG_CACHE_HOME", ".cache");
    // Without a home the data and the cache share ./pavouk-data; keep the cache in a folder of its own.
    if (dir == std::filesystem::path(".") / "pavouk-data") dir /= "cache";
    return dir;
}

std::filesystem::path navMeshCacheDir(const std::filesystem::path& cacheDir) {
    return cacheDir / "navmesh";
}

std::filesystem::path settingsFile(const std::filesystem::path& dataDir) {
    return dataDir / "settings.db";
}

}  // namespace pavouk
