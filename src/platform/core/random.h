#pragma once
// The world's one seedable random generator. Whole-number draws exclude the upper end; decimal
// draws include both ends. The same seed gives the same sequence on every machine.

#include <cstdint>

namespace pavouk {

class Random {
public:
    explicit Random(std::uint64_t seed = 0) { reseed(seed); }
    void reseed(std::uint64_t seed);

    /// Whole number in [a, b); a when b <= a.
    int range(int a, int b);
    /// Decimal in [a, b], both ends reachable.
    float range(float a, float b);
    /// Decimal in [0, 1].
    float value();
    /// Maps 24 random bits onto [0, 1] with both ends reachable.
    static float unitFromBits(std::uint32_t bits24) {
        return static_cast<float>(bits24 & 0xFFFFFF) / 16777215.0f;
    }
    /// Raw 64 random bits.
    std::uint64_t next();

private:
    std::uint64_t s_[4]{};
};

}  // namespace pavouk
