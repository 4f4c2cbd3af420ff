/*
 * Finds the bullet effect for a surface tag by a linear search through a fixed table, and singles
 * out the tag whose effect stays where it was spawned.
 */
#include "weapons/impact_table.h"

#include <array>
#include <utility>

namespace pavouk {

namespace {

// Several tags share an effect: "exploze" looks like wood and "Rigid" like glass.
constexpr std::array kImpacts{
    std::pair{std::string_view("concrete"), ImpactKind::Concrete},
    std::pair{std::string_view("nodecal"), ImpactKind::Nodecal},
    std::pair{std::string_view("metal"), ImpactKind::Metal},
    std::pair{std::string_view("wood"), ImpactKind::Wood},
    std::pair{std::string_view("exploze"), ImpactKind::Wood},
    std::pair{std::string_view("water"), ImpactKind::Water},
    std::pair{std::string_view("glass"), ImpactKind::Glass},
    std::pair{std::string_view("flesh"), ImpactKind::Blood},
    std::pair{std::string_view("Rigid"), ImpactKind::Glass},
    std::pair{std::string_view("dino"), ImpactKind::Blood},
};

}  // namespace

ImpactKind bulletImpactFor(std::string_view tag) {
    for (const auto& [name, kind] : kImpacts)
        if (name == tag) return kind;
    return ImpactKind::None;
}

bool impactStaysUnparented(std::string_view tag) {
    // "dino" also bleeds but is not listed here, so its effect follows the object.
    return tag == "flesh";
}

}  // namespace pavouk
