#pragma once
// Builds the weapon shop's 23 items from the weapon catalogue when the menu is created, so that the
// shop, the ownership keys and the player's weapon list can never disagree about which weapon an
// index is. Each item is an object named as the shop shows the weapon, carrying an ItemsManager filled
// from its catalogue entry, with a "Model" child that draws the weapon's mesh (centred on the item, so
// that it turns about its middle) and a "Lock" child, a padlock shown while the item is locked. The
// items are handed to the main menu's `zbrane` (replacing whatever the scene put there) before the menu
// starts.
//
// Sizes: a model's longest side L is shown as itemLength × (L / itemLength)^0.25 × the entry's
// shopScale, so a pistol is not lost beside a minigun and a minigun still outgrows a pistol.
//
// The weapons the game can carry are those the player's rig gives its weapon selector: an entry whose
// place in the selector's list is empty, or names another object, is made as an item that is not
// `available` (the shop shows it and sells nothing). A rig that cannot be read leaves every item
// available: the level reports its own problems.

#include "core/world.h"
#include "menu/game_manager.h"
#include "weapons/weapon_catalogue.h"

namespace pavouk {

class WeaponShelf : public Component {
public:
    static constexpr std::string_view kTypeName = "WeaponShelf";
    static void describe(TypeBuilder<WeaponShelf>& t) {
        t.field("catalogue", &WeaponShelf::catalogue)
            .field("menu", &WeaponShelf::menu)
            .field("items", &WeaponShelf::items)
            .field("lockMaterial", &WeaponShelf::lockMaterial)
            .field("itemScale", &WeaponShelf::itemScale)
            .field("itemLength", &WeaponShelf::itemLength)
            .field("lockMesh", &WeaponShelf::lockMesh)
            .field("lockBadgeMaterial", &WeaponShelf::lockBadgeMaterial)
            .field("playerRig", &WeaponShelf::playerRig);
    }

    /// The catalogue file under content/.
    AssetRef catalogue{std::string(kWeaponCatalogueFile)};
    /// The main menu whose `zbrane` receives the items.
    Ref<GameManager> menu;
    /// The object the items are made under (the shop's carousel); none: this object.
    ObjectRef items;
    /// The look every item is made with, until the shop shows owned ones in their own look; empty: the
    /// item's first look.
    AssetRef lockMaterial;
    /// Scale of each item's model, on top of the length rule.
    float itemScale = 1;
    /// The length the sizes are evened out toward; 0: models keep their own size.
    float itemLength = 0;
    /// The padlock drawn on locked items; empty: none.
    AssetRef lockMesh;
    AssetRef lockBadgeMaterial;
    /// The player's rig, whose weapon selector lists the weapons the game can carry; empty: all can.
    TemplateRef playerRig;

    /// Makes the items (once; a catalogue that cannot be read makes none, logged).
    void awake() override;

    /// The catalogue the items were made from, if it could be read.
    [[nodiscard]] const std::optional<WeaponCatalogue>& loaded() const { return loaded_; }

private:
    /// For each catalogue entry, whether the rig carries it; empty when that cannot be told.
    [[nodiscard]] std::vector<bool> carried() const;

    std::optional<WeaponCatalogue> loaded_;
};

}  // namespace pavouk
