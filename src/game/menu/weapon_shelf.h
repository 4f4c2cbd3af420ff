#pragma once
// Builds the weapon shop's 23 items from the weapon catalogue when the menu is created, so that the
// shop, the ownership keys and the player's weapon list can never disagree about which weapon an
// index is. Each item is an object named as the shop shows the weapon, carrying an ItemsManager filled
// from its catalogue entry, with a "Model" child that draws the weapon's mesh. The items are handed to
// the main menu's `zbrane` (replacing whatever the scene put there) before the menu starts.

#include "core/world.h"
#include "menu/game_manager.h"
#include "menu/weapon_catalogue.h"

namespace pavouk {

class WeaponShelf : public Component {
public:
    static constexpr std::string_view kTypeName = "WeaponShelf";
    static void describe(TypeBuilder<WeaponShelf>& t) {
        t.field("catalogue", &WeaponShelf::catalogue)
            .field("menu", &WeaponShelf::menu)
            .field("items", &WeaponShelf::items)
            .field("lockMaterial", &WeaponShelf::lockMaterial)
            .field("itemScale", &WeaponShelf::itemScale);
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
    /// Scale of each item's model.
    float itemScale = 1;

    /// Makes the items (once; a catalogue that cannot be read makes none, logged).
    void awake() override;

    /// The catalogue the items were made from, if it could be read.
    [[nodiscard]] const std::optional<WeaponCatalogue>& loaded() const { return loaded_; }

private:
    std::optional<WeaponCatalogue> loaded_;
};

}  // namespace pavouk
