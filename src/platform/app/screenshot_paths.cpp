/*
 * Chooses the screenshot folder once, at construction, and builds numbered paths in it.
 * picturesDir() asks the environment first and the user-dirs file second; an empty path from it
 * makes the constructor fall back to the data directory.
 */
#include "app/screenshot_paths.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "core/log.h"

namespace pavouk {
namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

/// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: XDG_PICTURES_DIR="$HOME/Pictures".
std::filesystem::path fromUserDirs(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    const std::string home = env("HOME");
    while (std::getline(in, line)) {
        constexpr std::string_view key = "XDG_PICTURES_DIR=";
        // The first line with the key decides: if its value is unusable, later lines are not
        // tried.
        if (!line.starts_with(key)) continue;
        std::string value = line.substr(key.size());
        // The length test comes first so that a lone quote is not taken for both the opening and
        // the closing one.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
        value = value.substr(1, value.size() - 2);
        if (value.starts_with("$HOME")) {
            if (home.empty()) return {};
            // With HOME=/home/u, "$HOME/Pictures" loses its first 5 characters and becomes
            // /home/u/Pictures.
            value = home + value.substr(5);
        }
        std::filesystem::path p(value);
        return p.is_absolute() ? p : std::filesystem::path();
    }
    return {};
}

}  // namespace

std::filesystem::path picturesDir() {
    if (std::filesystem::path p(env("XDG_PICTURES_DIR")); p.is_absolute()) return p;
    std::filesystem::path config(env("XDG_CONFIG_HOME"));
    // An unset variable gives an empty path, which is not absolute, so it takes the same fallback
    // as a relative one.
    if (!config.is_absolute()) {
        const std::string home = env("HOME");
        if (home.empty()) return {};
        config = std::filesystem::path(home) / ".config";
    }
    return fromUserDirs(config / "user-dirs.dirs");
}

ScreenshotPaths::ScreenshotPaths(const std::filesystem::path& dataDir) {
    const std::filesystem::path pictures = picturesDir();
    folder_ = pictures.empty() ? dataDir : pictures / "pavouk";
}

std::filesystem::path ScreenshotPaths::pathFor(int counter, Log& log) const {
    std::error_code ec;
    // The error_code form reports a failure through ec instead of throwing; a folder that already
    // exists is no error.
    std::filesystem::create_directories(folder_, ec);
    if (ec) log.error("APP: cannot create the screenshot folder ", folder_.string(), " (", ec.message(), ")");
    return folder_ / ("screen" + std::to_string(counter) + ".png");
}

}  // namespace pavouk
