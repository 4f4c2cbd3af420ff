#pragma once
// A private temporary directory and whole-file helpers for the input tests.

#include "scratch_dir.h"

namespace pavouk::input_test {

struct TempDir : pavouk::testing::TempDir {
    TempDir() : pavouk::testing::TempDir("pavouk-input") {}
};
using pavouk::testing::readText;
using pavouk::testing::writeText;

}  // namespace pavouk::input_test
