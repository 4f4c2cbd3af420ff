#pragma once
// Registration of the menu's component types for scene files.

namespace pavouk {

class TypeRegistry;

/// Adds GameManager, ItemsManager, WeaponShelf, MenuReadout, MenuNavigator, MenuCreature and Loading.
void registerMenuTypes(TypeRegistry& types);

}  // namespace pavouk
