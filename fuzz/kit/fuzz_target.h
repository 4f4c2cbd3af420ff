#pragma once
// One harness per file: `PAVOUK_FUZZ_TARGET(scene_file) { ... return 0; }` with the input in `input`.
//
// Under libFuzzer (the "fuzz" preset) this is the fuzzer's entry point. In the normal builds every
// harness is compiled into one replay program instead, which the test suite runs over the inputs that
// once failed (fuzz/regressions/<harness>/), so they stay fixed under gcc and the sanitizers too.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pavouk::fuzz {

using TargetFunction = int (*)(std::string_view input);

/// Makes the stage and warms the engine up once, so that the first input is timed like every other.
void prepare();

/// A harness's own warm-up, which prepare() runs after its own: work every input would otherwise pay
/// the first time, outside the time an input is allowed. Returns true (for a static initialiser).
bool registerWarmUp(void (*warmUp)());

/// Enters a harness into the replay program's table; returns true (for a static initialiser).
bool registerTarget(std::string_view name, TargetFunction run);

}  // namespace pavouk::fuzz

#if defined(PAVOUK_LIBFUZZER)
#define PAVOUK_FUZZ_TARGET(name)                                                           \
    static int pavoukFuzzOne(std::string_view input);                                      \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                                   \
        ::pavouk::fuzz::prepare();                                                         \
        return 0;                                                                          \
    }                                                                                      \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {    \
        return pavoukFuzzOne(std::string_view(reinterpret_cast<const char*>(data), size)); \
    }                                                                                      \
    static int pavoukFuzzOne([[maybe_unused]] std::string_view input)
#else
#define PAVOUK_FUZZ_TARGET(name)                                      \
    static int pavoukFuzzOne_##name(std::string_view input);          \
    [[maybe_unused]] static const bool pavoukFuzzRegistered_##name =  \
        ::pavouk::fuzz::registerTarget(#name, &pavoukFuzzOne_##name); \
    static int pavoukFuzzOne_##name([[maybe_unused]] std::string_view input)
#endif
