#pragma once
// One item of the weapon shop: its price, level requirement, lock state, description, looks and the
// weapon slots it sits in. The main menu writes `Locked` and the slot flags when it starts; the shop
// reads the rest and cycles the looks.

#include <string>
#include <vector>

#include "core/world.h"

namespace pavouk {

class Renderer;

class ItemsManager : public Component {
public:
    static constexpr std::string_view kTypeName = "ItemsManager";
    static void describe(TypeBuilder<ItemsManager>& t) {
        t.field("Materials", &ItemsManager::Materials)
            .field("Locked", &ItemsManager::Locked)
            .field("ItemData", &ItemsManager::ItemData)
            .field("AvailableAtLvl", &ItemsManager::AvailableAtLvl)
            .field("value", &ItemsManager::value)
            .field("CustomAnimation", &ItemsManager::CustomAnimation)
            .field("first", &ItemsManager::first)
            .field("second", &ItemsManager::second)
            .field("third", &ItemsManager::third)
            .field("materialSelected", &ItemsManager::materialSelected)
            .field("available", &ItemsManager::available)
            .operation("SetNewMaterial", &ItemsManager::SetNewMaterial)
            .operation("DestroyItem", &ItemsManager::DestroyItem);
    }

    /// Looks the item can cycle through; entry 0 is its normal look.
    std::vector<AssetRef> Materials;
    /// True while the item is not owned.
    bool Locked = false;
    /// Description shown while the item is at the front and available.
    std::string ItemData;
    /// Experience level needed to buy the item.
    int AvailableAtLvl = 0;
    /// Price in coins.
    int value = 0;
    /// Animator state played when the item is tapped in animation mode; empty: the shop's default.
    std::string CustomAnimation;
    /// The item sits in the first, second or third weapon slot.
    bool first = false;
    bool second = false;
    bool third = false;
    /// Index into `Materials` of the look shown last; -1 before any was chosen.
    int materialSelected = -1;
    /// False when the game has no weapon for the item: the shop shows it but neither sells it nor puts
    /// it into a slot.
    bool available = true;

    /// The renderer of the first direct child that has one (in child order, active or not), else the
    /// item's own, else nullptr.
    [[nodiscard]] Renderer* ItemMesh() const;
    /// Size of the collider bounds of the first direct child that has a collider, else of the item's own
    /// collider, else zero.
    [[nodiscard]] Vec3 BoundingBox() const;
    /// Shows the next (`up`) or previous look on ItemMesh(); logs "No Renderer Found" without one.
    /// An index outside the list (none chosen yet, or a bad editor value) steps up to the first look
    /// and down to the last, so the index always ends inside the list.
    void SetNewMaterial(bool up);
    /// Destroys the item's scene object.
    void DestroyItem();
};

}  // namespace pavouk
