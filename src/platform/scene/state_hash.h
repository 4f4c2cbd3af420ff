#pragma once
// A 64-bit digest of a world's state, for checking that two runs are the same run: the clock, the
// random generator, and every object (name, tag, layer, activation, local transform) with every
// component's enabled flag and described fields, in scene order. Prototypes (spawn templates) are
// not part of it: they never change. Floats enter by their bits, so any difference shows.

#include <cstdint>
#include <string_view>

#include "core/math.h"

namespace pavouk {

class World;

/// 64-bit FNV-1a over what is added, in the order added.
class StateHash {
public:
    void bytes(const void* data, std::size_t size);
    void text(std::string_view s);
    void number(std::uint64_t v) { bytes(&v, sizeof v); }
    void number(float v) { bytes(&v, sizeof v); }
    void vector(const Vec3& v);
    [[nodiscard]] std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 1469598103934665603ull;
};

/// Adds the world's state to `hash` (see the top of this file).
void hashWorldState(const World& world, StateHash& hash);

}  // namespace pavouk
