/*
 * Checks a frame's pixels, turns them the right way up, makes them opaque and writes them as a
 * PNG, logging success or failure.
 */
#include "render/screenshot.h"

#include <stb_image_write.h>

#include <filesystem>

#include "core/log.h"

namespace pavouk {

bool writeScreenshotPng(const std::string& path, int width, int height, std::vector<std::uint8_t> rgba,
                        Log& log) {
    const auto stride = static_cast<std::size_t>(width) * 4;
    // The signs are tested first, since a negative width wraps to a huge unsigned stride.
    if (width <= 0 || height <= 0 || rgba.size() < stride * static_cast<std::size_t>(height)) {
        log.error("RENDER: screenshot \"", path, "\" not written: no image of ", width, "x", height);
        return false;
    }
    // Bottom-up rows to top-down, and an opaque alpha (the back buffer's alpha means nothing).
    std::vector<std::uint8_t> flipped(rgba.size());
    // With height 3, output row 0 copies input row 2, and output row 2 copies input row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(
            rgba.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(height - 1 - y)),
            stride, flipped.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(y)));
    for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    std::error_code ec;
    const std::filesystem::path file(path);
    // The error code keeps a failed folder creation from throwing; the write below then fails and
    // is logged.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(stride))) {
        log.error("RENDER: screenshot \"", path, "\" could not be written");
        return false;
    }
    log.info("RENDER: screenshot written to ", path, " (", width, "x", height, ")");
    return true;
}

}  // namespace pavouk
