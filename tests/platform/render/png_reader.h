/*
 * Loads a picture into RGBA bytes and lets tests compare single pixels. readPng fills an Image,
 * at() picks a colour from it, and colorNear checks that colour and reports both values on
 * failure.
 */
#pragma once
// Reads back the PNGs the renderer wrote.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <string>
#include <vector>

namespace pavouk::testing {

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    /// Pixel at (x, y) with y counted from the bottom, like screen points.
    [[nodiscard]] std::array<int, 3> at(int x, int y) const {
        // Rows are stored from the top, so y is flipped: in a 4x3 image, (1, 0) gives (2 * 4 + 1)
        // * 4 = 36. Both coordinates must lie inside the image.
        const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)) *
                              4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

inline Image readPng(const std::string& path) {
    Image img;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &channels, 4);
    // A failed load gives null and leaves rgba empty, so callers check the width before trusting
    // pixel results.
    if (data) {
        img.rgba.assign(
            data, data + static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4);
        stbi_image_free(data);
    }
    return img;
}

/// Each channel within `tolerance` of the expected one.
inline ::testing::AssertionResult colorNear(const std::array<int, 3>& actual,
                                            const std::array<int, 3>& expected, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(actual[i] - expected[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "pixel (" << actual[0] << ", " << actual[1] << ", " << actual[2] << "), expected ("
                   << expected[0] << ", " << expected[1] << ", " << expected[2] << ") within " << tolerance;
    return ::testing::AssertionSuccess();
}

}  // namespace pavouk::testing
