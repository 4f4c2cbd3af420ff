#pragma once
// Which impact effect a bullet leaves on a surface, by the hit object's tag.

#include <string_view>

namespace pavouk {

/// The impact effects of hit-scan fire, one per kind of surface.
enum class ImpactKind { None, Concrete, Nodecal, Metal, Wood, Water, Glass, Blood };

/// The effect a bullet ray leaves on an object of this tag: tags are tested in the order "concrete",
/// "nodecal", "metal", "wood", "exploze", "water", "glass", "flesh", "Rigid", "dino"; "Untagged" and
/// every other tag get None. Comparison is exact (case-sensitive).
[[nodiscard]] ImpactKind bulletImpactFor(std::string_view tag);

/// Whether a bullet's effect stays where it was spawned instead of following the hit object: only
/// blood on "flesh" (a body that is about to fall) does.
[[nodiscard]] bool impactStaysUnparented(std::string_view tag);

}  // namespace pavouk
