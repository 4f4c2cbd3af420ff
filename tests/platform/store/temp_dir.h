#pragma once
// Small file helpers for the store's tests: a private temporary directory and whole-file bytes.

#include "scratch_dir.h"
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

namespace pavouk::store_test {

/// A private temporary folder, removed with its contents.
struct TempDir : pavouk::testing::TempDir {
    TempDir() : pavouk::testing::TempDir("pavouk-store") {}
};

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace pavouk::store_test
