#pragma once
// Writing frames as PNG files.

#include <cstdint>
#include <string>
#include <vector>

namespace pavouk {

class Log;

/// Writes `rgba` (rows from the bottom up, as GL reads them) as an opaque PNG; logs the outcome
/// ("RENDER: screenshot written to ..." or why not). Missing folders are created.
bool writeScreenshotPng(const std::string& path, int width, int height, std::vector<std::uint8_t> rgba,
                        Log& log);

}  // namespace pavouk
