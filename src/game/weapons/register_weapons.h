#pragma once
// The weapon component types, for scene and template files.

namespace pavouk {

class TypeRegistry;

/// Adds weaponselector, raycastfire, machinegun, genericShooter and WeaponRoot.
void registerWeaponTypes(TypeRegistry& types);

}  // namespace pavouk
