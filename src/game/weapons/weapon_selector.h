#pragma once
// The weapon selector on the player: which of the carried weapons is held, switching between them
// with a sound and a retract-and-ready sequence, hiding the held weapon while the player climbs, and
// the ammunition readout ("20 / 200").
//
// A weapon is held when its object is active; the selector talks to weapons only through the
// broadcasts "doRetract" and "doNormal", and the held weapon writes `currentammo`, `totalammo` and
// `canswitch` back.
//
// Choices where the design leaves room:
//  - A stored slot ("firstweapon", "secondweapon", "thirdweapon") that names no place of `Weapons`,
//    or an empty place (a weapon not built yet), is logged as a warning and replaced by the slot's
//    first-run weapon (0, 2, 4); when the level lacks that one too, by the first weapon of the list
//    (an error). Two slots may hold the same weapon; switching between them re-readies it.
//  - Switching to an empty place puts the held weapon away and holds nothing until the next switch
//    (logged once per place). With `numWeapons` 2 only the three carried places are reached.
//  - The first carried weapon is taken up at start, so it is in the hands when the level gives the
//    player control (the ready clip still plays), rather than two seconds later.
//  - Requests are queued, not dropped: a press of the switch button, "E", the wheel up ("CycleWeapons"
//    going positive) asks for the next weapon, "Q" or the wheel down (going negative) for the one
//    before; each press is one request, kept until `selectInterval` has passed since the last switch,
//    no switch is half-way and `canswitch` is set. A request the other way cancels one still waiting,
//    and one request each way is kept at most. Backward requests still wait while the weapons are
//    hidden for a ladder; forward ones do not.
//  - A level's weapon list (more places than the three carried ones) is checked against the
//    weapon catalogue at creation: a catalogue entry whose place holds no weapon, or another weapon
//    than the entry's object, is a content error naming the entry (once per level load).
//  - Hiding runs one routine at a time. When the hide request changes while one runs, the opposite
//    routine follows once it is over, so a quick on-off-on of the request can never leave the
//    weapon put away while the player is off the ladder.

#include <string>
#include <vector>

#include "core/world.h"

namespace pavouk {

class AudioSource;
class Text;

/// The first-run weapon of each carried slot: the item indexes a fresh profile stores.
inline constexpr int kFirstRunWeaponSlots[3] = {0, 2, 4};

class weaponselector : public Component {
public:
    static constexpr std::string_view kTypeName = "weaponselector";
    static void describe(TypeBuilder<weaponselector>& t);

    /// All weapon objects of the level, indexed like the shop's items; places 0-2 are overwritten at
    /// creation with the three carried weapons.
    std::vector<ObjectRef> Weapons;
    /// Highest index switching reaches: it cycles over 0 .. numWeapons.
    int numWeapons = 2;
    /// Index of the held weapon; 2 at start.
    int currentWeapon = 0;
    /// Index of the weapon held before the last switch.
    int previousWeapon = 0;
    /// Shortest time between two switches, seconds.
    float selectInterval = 2;
    /// Game time before which no switch happens.
    float nextselect = 2;
    /// Played on each switch.
    AssetRef switchsound;
    Ref<AudioSource> myaudioSource;
    /// Switching allowed; a weapon clears it while it reloads.
    bool canswitch = false;
    /// Request to hide the held weapon (the player sets it while climbing).
    bool hideweapons = false;
    /// The hide state last applied.
    bool oldhideweapons = false;
    /// A forward switch is pending.
    bool zmenit = false;
    /// A backward switch is pending.
    bool zpet = false;
    /// The ammunition readout.
    Ref<Text> ammotext;
    /// The held weapon's magazine and reserve, written by the weapon every frame.
    int currentammo = 10;
    int totalammo = 100;
    /// The three carried weapons, looked up at creation.
    ObjectRef g1;
    ObjectRef g2;
    ObjectRef g3;

    /// Creation: puts the three stored weapons into places 0, 1 and 2.
    void awake() override;
    /// Allows switching and takes up the first carried weapon (index 0, coming from index 2).
    void start() override;
    /// Readout, forward or backward switch, hide and unhide.
    void update() override;
    /// Routines stop with the object; a hide left half-way is started again when it comes back.
    void onDisable() override;
    /// Asks for a forward switch (the on-screen switch button).
    void zmena();

    /// The weapon object at a place, or nullptr for an empty place or an index outside the list.
    [[nodiscard]] SceneObject* weaponAt(int index) const;

private:
    Routine selectWeapon(int index);
    Routine hidecurrentWeapon(int index);
    Routine unhidecurrentWeapon(int index);
    [[nodiscard]] SceneObject* lookUpSlot(std::string_view key, int slot) const;
    void checkCatalogue() const;
    void playSwitchSound();
    /// Turns presses on "CycleWeapons" into requests, one per press.
    void readCycleAxis();
    void switchTo(int index);
    void writeReadout();

    bool hideRunning_ = false;
    bool selectRunning_ = false;
    float lastCycle_ = 0;
    int shownAmmo_ = -1;
    int shownTotal_ = -1;
    std::vector<int> warnedEmpty_;
};

}  // namespace pavouk
