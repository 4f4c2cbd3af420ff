#pragma once
// Where the screenshot key's pictures go: $XDG_PICTURES_DIR/pavouk/screen<N>.png (the pictures folder
// read from the environment or from the user's XDG user-dirs file), else the data directory.
// Names follow the capture counter, so a new run's pictures replace the last run's of the same number.
// The renderer writes the PNG.

#include <filesystem>

namespace pavouk {

class Log;

/// The user's pictures folder: $XDG_PICTURES_DIR if absolute, else the XDG_PICTURES_DIR line of
/// $XDG_CONFIG_HOME/user-dirs.dirs (or ~/.config/user-dirs.dirs) with $HOME expanded; empty when neither
/// names an absolute folder.
[[nodiscard]] std::filesystem::path picturesDir();

class ScreenshotPaths {
public:
    /// `dataDir` is the fallback when the user has no pictures folder.
    explicit ScreenshotPaths(const std::filesystem::path& dataDir);

    /// The folder the pictures go to.
    [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }
    /// "<folder>/screen<counter>.png"; creates the folder (a failure is logged, the path still returned so
    /// the writer can report its own error).
    [[nodiscard]] std::filesystem::path pathFor(int counter, Log& log) const;

private:
    std::filesystem::path folder_;
};

}  // namespace pavouk
