/*
 * Answers whether some desktop entry handles an address scheme by scanning the XDG files line by
 * line. candidateFiles() turns the environment into a list of paths, and hasSchemeHandler() stops
 * at the first line that names a handler. Nothing is cached, so each call for another scheme reads
 * the files again.
 */
#include "app/scheme_handlers.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pavouk {
namespace {

namespace fs = std::filesystem;

// An unset variable and an empty one read alike, so the callers' empty() tests cover both.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::vector<fs::path> candidateFiles() {
    std::vector<fs::path> files;
    const std::string home = env("HOME");
    std::string config = env("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = home + "/.config";
    if (!config.empty()) files.push_back(fs::path(config) / "mimeapps.list");
    std::string dataHome = env("XDG_DATA_HOME");
    if (dataHome.empty() && !home.empty()) dataHome = home + "/.local/share";
    std::vector<std::string> dataDirs;
    if (!dataHome.empty()) dataDirs.push_back(dataHome);
    std::string dirs = env("XDG_DATA_DIRS");
    if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
    // Splits at colons and skips empty parts: "/a::/b" gives "/a" and "/b". Without a further
    // colon, min() turns npos into the string's size, and the next start lies past the end.
    for (std::size_t at = 0; at <= dirs.size();) {
        const std::size_t colon = std::min(dirs.find(':', at), dirs.size());
        if (colon > at) dataDirs.push_back(dirs.substr(at, colon - at));
        at = colon + 1;
    }
    for (const std::string& d : dataDirs) {
        files.push_back(fs::path(d) / "applications" / "mimeinfo.cache");
        files.push_back(fs::path(d) / "applications" / "mimeapps.list");
    }
    return files;
}

}  // namespace

bool hasSchemeHandler(std::string_view scheme) {
    std::string s(scheme);
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (s == "http" || s == "https") return true;
    if (s.empty()) return false;
    // The "=" ends the name, so "market" does not match a line for "marketplace".
    const std::string wanted = "x-scheme-handler/" + s + "=";
    for (const fs::path& file : candidateFiles()) {
        // A file that does not exist yields no lines, and the search moves on.
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            // "x-scheme-handler/market=store.desktop;" names a handler; an empty list names none.
            if (line.starts_with(wanted) &&
                line.find_first_not_of("; \t\r", wanted.size()) != std::string::npos)
                return true;
        }
    }
    return false;
}

}  // namespace pavouk
