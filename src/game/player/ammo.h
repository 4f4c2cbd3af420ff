#pragma once
// An ammunition box. The player walking into it refills the reserve (`ammo`) of the weapon in its
// hands by an amount that depends on the weapon's kind and, for the generic firearm, on the weapon
// object's name; then the box plays its sound, disappears and is removed a second later. A box that
// finds no known weapon in the player's hands (all put away while climbing or switching) stays.
//
// The box is its own root: a trigger BoxCollider and an AudioSource with the pickup sound on the
// component's object, a MeshRenderer on it or below it.
//
// Weapons are recognised by their component type name among the active objects at and below the
// entering collider's object, and their reserve is reached through the type's "ammo" field (an
// integer, or a decimal for the flamethrower). So every weapon kind of the table works the day it
// exists, without this box knowing its class.

#include <optional>
#include <string_view>

#include "core/world.h"

namespace pavouk {

class Ammo : public Component {
public:
    static constexpr std::string_view kTypeName = "Ammo";
    static void describe(TypeBuilder<Ammo>&) {}

    /// One row of the refill table: a weapon kind and what a box adds to its `ammo` (negative: by
    /// the weapon object's name, see `byName`).
    struct Refill {
        std::string_view kind;
        float amount;
    };
    /// The refill table, in the order the kinds are tried.
    static constexpr Refill kRefills[] = {
        {"genericShooter", -1}, {"shotgun", 25}, {"revolver", 25}, {"machinegun", 100}, {"flamethrower", 50},
        {"minigun", 100},       {"sniper", 25},  {"crossbow", 25}, {"RPG", 10},         {"slugger", 50},
        {"Thumper", 25},        {"pulser", 50},
    };
    /// What a box adds to a generic firearm named `objectName` (exact, case-sensitive); 0 for
    /// names not listed.
    [[nodiscard]] static int byName(std::string_view objectName);

    void onTriggerEnter(Collider& other) override;

private:
    /// Adds `amount` to the weapon's "ammo" field; false (logged) when it has none of a number type.
    bool addAmmo(Component& weapon, float amount);
    void take();

    bool pouzito = false;  // taken
};

}  // namespace pavouk
