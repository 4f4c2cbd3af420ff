#pragma once
// Handles: slot index plus generation. A handle to a destroyed object reads as missing, even when
// its slot has been reused.

#include <cstdint>
#include <functional>

namespace pavouk {

/// Refers to a scene object of one world. Generation 0 is the null handle.
struct ObjectHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    [[nodiscard]] bool isNull() const { return generation == 0; }
    friend bool operator==(const ObjectHandle&, const ObjectHandle&) = default;
};

/// Identity of one component for the lifetime of its world; never reused. 0 means none.
using ComponentId = std::uint64_t;

}  // namespace pavouk

template <>
struct std::hash<pavouk::ObjectHandle> {
    std::size_t operator()(const pavouk::ObjectHandle& h) const noexcept {
        return std::hash<std::uint64_t>()((std::uint64_t(h.generation) << 32) | h.index);
    }
};
