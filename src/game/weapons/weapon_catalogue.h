#pragma once
// The weapon catalogue (content/catalogue/weapons.json): the one list of the 23 weapons that the shop
// items, the ownership keys, the weapon slots and the player's weapon list are all indexed by.
//
//   {"weapons": [
//     {"index": 0, "object": "arms@pistol", "kind": "genericShooter", "name": "Pistol",
//      "price": 0, "level": 0, "description": "...", "mesh": "meshes/weapons/pistol.json",
//      "looks": ["materials/weapon_steel.json", "materials/weapon_gold.json"]},
//     ...]}
//
// index        position in the list, written out so that a reader of the file sees it (must match)
// object       name of the weapon's scene object in a level (what ammunition boxes compare)
// kind         the weapon's component kind: genericShooter, machinegun, RPG, shotgun, revolver,
//              flamethrower, minigun, sniper, crossbow, slugger, Thumper, pulser, knife,
//              baseballbat or chainsaw
// name         what the shop shows (the shop item's object name)
// price        coins, from 0
// level        experience level needed to buy it, from 0
// description  the shop's text for the item
// mesh         the model the shop shows
// looks        materials the shop cycles through; the first is the weapon's normal look
// shopScale    optional, default 1: how much larger (or smaller) the shop shows the model than its
//              length alone would (the shop evens out lengths, see WeaponShelf)
//
// A file with any problem is refused as a whole, each problem logged with the file and its place:
// half a catalogue would shift weapons against their stored indexes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pavouk {

class Log;
class World;

/// Where the game's catalogue lives under content/.
inline constexpr std::string_view kWeaponCatalogueFile = "catalogue/weapons.json";

/// One weapon of the catalogue.
struct WeaponEntry {
    int index = 0;
    std::string object;
    std::string kind;
    std::string name;
    int price = 0;
    int level = 0;
    std::string description;
    std::string mesh;
    std::vector<std::string> looks;
    float shopScale = 1;
};

/// The component kinds a catalogue entry may name.
[[nodiscard]] const std::vector<std::string_view>& weaponKinds();

/// The 23 weapons in item order.
class WeaponCatalogue {
public:
    /// Parses catalogue text; nothing when it has any problem (each logged as "<file>: <place>: ...").
    static std::optional<WeaponCatalogue> parse(std::string_view text, std::string_view file, Log& log);
    /// Reads a catalogue from the world's content.
    static std::optional<WeaponCatalogue> load(const World& world,
                                               std::string_view file = kWeaponCatalogueFile);

    [[nodiscard]] const std::vector<WeaponEntry>& weapons() const { return weapons_; }
    /// The entry of item `index`, or nullptr outside 0..22.
    [[nodiscard]] const WeaponEntry* at(int index) const;
    /// The entry whose level object is named `object`, or nullptr.
    [[nodiscard]] const WeaponEntry* findObject(std::string_view object) const;

private:
    std::vector<WeaponEntry> weapons_;
};

}  // namespace pavouk
