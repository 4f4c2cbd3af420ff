#pragma once
// The component types of explosions, buildings, vehicles, flying explosives, the rocket launcher and
// ammunition boxes.

namespace pavouk {

class TypeRegistry;

/// Registers explosionForce, ExplosionDamage, shell, Time_destroy, Destrukce_domu, explozeAuta,
/// throwgrenade, grenade, rocket, RPG and Ammo.
void registerDestructionTypes(TypeRegistry& types);

}  // namespace pavouk
