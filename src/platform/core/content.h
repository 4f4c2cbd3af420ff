#pragma once
// Where the game's content lives (scenes, templates, meshes, sounds, ...). Asset and template
// references are paths relative to this root, with "/" separators.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pavouk {

class Log;

/// Whether `file` lies under the folder `root` once both are resolved (symbolic links followed, "."
/// and ".." removed); the root itself does not count. A path that cannot be resolved is outside.
[[nodiscard]] bool pathInside(const std::filesystem::path& root, const std::filesystem::path& file);

class Content {
public:
    explicit Content(std::filesystem::path root) : root_(std::move(root)) {}

    [[nodiscard]] const std::filesystem::path& root() const { return root_; }
    /// The file of a content path, or nothing when the path is absolute, climbs out of the root
    /// ("..", or a symbolic link that leads elsewhere) or names no regular file.
    [[nodiscard]] std::optional<std::filesystem::path> resolve(std::string_view relative) const;
    /// Whether `file` (any path) is under the root once links and ".." are resolved.
    [[nodiscard]] bool contains(const std::filesystem::path& file) const { return pathInside(root_, file); }
    /// Reads a whole content file; logs an error naming the path and returns nothing when it cannot, or
    /// when it is larger than `maxBytes`.
    [[nodiscard]] std::optional<std::string> readText(std::string_view relative, Log& log,
                                                      std::size_t maxBytes = 64u << 20) const;

private:
    std::filesystem::path root_;
};

}  // namespace pavouk
