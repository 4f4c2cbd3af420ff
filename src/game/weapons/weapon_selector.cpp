/*
 * Decides which object of the weapon list is active and swaps it through timed routines. Creation
 * fills the first three places from the stored slots, the start activates place 0, and from then
 * on each update refreshes the readout, turns input into a pending request, and starts a switch or
 * a hide once the guards allow it. The guards are shared state: the routines raise and clear their
 * running flags around a wait, and update reads them so that it does not start a second routine of
 * the same sort meanwhile.
 */
#include "weapons/weapon_selector.h"

#include <algorithm>
#include <string>

#include "audio/audio_source.h"
#include "core/content.h"
#include "input/input_service.h"
#include "messages.h"
#include "shared/stored_keys.h"
#include "store/settings.h"
#include "ui/text_label.h"
#include "weapons/weapon_catalogue.h"

namespace pavouk {

void weaponselector::describe(TypeBuilder<weaponselector>& t) {
    t.field("Weapons", &weaponselector::Weapons)
        .field("numWeapons", &weaponselector::numWeapons)
        .field("currentWeapon", &weaponselector::currentWeapon)
        .field("previousWeapon", &weaponselector::previousWeapon)
        .field("selectInterval", &weaponselector::selectInterval)
        .field("nextselect", &weaponselector::nextselect)
        .field("switchsound", &weaponselector::switchsound)
        .field("myaudioSource", &weaponselector::myaudioSource)
        .field("canswitch", &weaponselector::canswitch)
        .field("hideweapons", &weaponselector::hideweapons)
        .field("oldhideweapons", &weaponselector::oldhideweapons)
        .field("zmenit", &weaponselector::zmenit)
        .field("zpet", &weaponselector::zpet)
        .field("ammotext", &weaponselector::ammotext)
        .field("currentammo", &weaponselector::currentammo)
        .field("totalammo", &weaponselector::totalammo)
        .field("g1", &weaponselector::g1)
        .field("g2", &weaponselector::g2)
        .field("g3", &weaponselector::g3)
        .operation("zmena", &weaponselector::zmena);
}

SceneObject* weaponselector::weaponAt(int index) const {
    // The range is checked before the cast, which would turn a negative index into a huge one.
    if (index < 0 || index >= static_cast<int>(Weapons.size())) return nullptr;
    return Weapons[static_cast<std::size_t>(index)].get();
}

// Tries the stored index, then the slot's first-run weapon, then the list from its beginning. With
// 23 places, a stored 30 in slot 1 is out of range, so weapon 2 is carried if that place is
// filled. The slot must be 0 to 2, as it indexes the first-run table unchecked.
SceneObject* weaponselector::lookUpSlot(std::string_view key, int slot) const {
    const Settings* settings = world().service<Settings>();
    // Without a settings service each slot reads 0 and so asks for the same weapon.
    const int stored = settings ? settings->getInt(key) : 0;
    if (SceneObject* w = weaponAt(stored)) return w;
    // The lookup above has failed already, so an index within the range can only mean an empty
    // place.
    const std::string why = stored >= 0 && stored < static_cast<int>(Weapons.size())
                                ? "an empty place of the weapon list"
                                : cat("outside the weapon list of ", Weapons.size(), " places");
    const std::string what =
        cat("weaponselector on \"", object().name(), "\": stored \"", key, "\" ", stored, " is ", why);
    const int fallback = kFirstRunWeaponSlots[slot];
    if (SceneObject* w = weaponAt(fallback)) {
        world().log().warning(what, "; carrying weapon ", fallback, " instead");
        return w;
    }
    // The level lacks even the first-run weapon: any weapon beats empty hands.
    for (int i = 0; i < static_cast<int>(Weapons.size()); ++i) {
        if (SceneObject* w = weaponAt(i)) {
            world().log().error(what, ", and so is its first-run weapon ", fallback, "; carrying weapon ", i,
                                ", the first of the list");
            return w;
        }
    }
    world().log().error(what, ", and the weapon list holds no weapon; the slot carries nothing");
    return nullptr;
}

void weaponselector::checkCatalogue() const {
    // Only a level's list: a world without the game's content, or a short test list, has nothing to
    // compare.
    const Content* content = world().service<Content>();
    if (Weapons.size() <= 3 || !content || !content->resolve(kWeaponCatalogueFile)) return;
    const std::optional<WeaponCatalogue> catalogue = WeaponCatalogue::load(world());
    if (!catalogue) return;  // its problems are logged by the load
    for (const WeaponEntry& e : catalogue->weapons()) {
        // Compares by position and then by object name, so two weapons in swapped places are
        // reported as two errors.
        const SceneObject* w = weaponAt(e.index);
        if (!w)
            world().log().error(
                "weaponselector on \"", object().name(), "\": catalogue entry ", e.index, " \"", e.object,
                "\" (", e.name,
                ") has no weapon in the level's weapon list; give it a template in the player's "
                "weapon rig");
        else if (w->name() != e.object)
            world().log().error("weaponselector on \"", object().name(), "\": place ", e.index,
                                " of the weapon list holds \"", w->name(), "\", not catalogue entry ",
                                e.index, " \"", e.object, "\" (", e.name, ")");
    }
}

// The catalogue check has to come first, because it expects the level's own weapons in places 0 to
// 2 and the writes below replace them. A stored 7 in the first slot puts that weapon into place 0,
// and it stays in place 7 as well.
void weaponselector::awake() {
    checkCatalogue();
    // All three are looked up before any place is written: a slot may name a place another slot
    // is about to overwrite.
    g1 = lookUpSlot(kFirstWeapon, 0);
    g2 = lookUpSlot(kSecondWeapon, 1);
    g3 = lookUpSlot(kThirdWeapon, 2);
    // The resize keeps the three writes below inside the list; a slot that found no weapon stays
    // empty.
    if (Weapons.size() < 3) {
        world().log().error("weaponselector on \"", object().name(), "\": the weapon list has ",
                            Weapons.size(),
                            " places, fewer than the 3 carried weapons; give it the level's weapon objects");
        Weapons.resize(3);
    }
    Weapons[0] = g1;
    Weapons[1] = g2;
    Weapons[2] = g3;
}

void weaponselector::start() {
    canswitch = true;
    // Where the level-start switch from index 2 would have arrived, without two seconds of empty hands.
    previousWeapon = 2;
    currentWeapon = 0;
    // Replaces the field's initial delay, so a request can be served from the first update on.
    nextselect = world().time().time;
    // Only this weapon is activated and no other is put away here, so the rest of the list must be
    // made inactive elsewhere.
    if (SceneObject* first = weaponAt(currentWeapon)) {
        first->setActive(true);
        first->broadcastMessage(msg::doNormal);
    }
}

// Together with the axis reader this keeps at most one of the two request flags set: forward after
// a waiting backward request leaves nothing pending.
void weaponselector::zmena() {
    if (zpet)
        zpet = false;  // the other way round: the two presses cancel out
    else
        zmenit = true;
}

void weaponselector::readCycleAxis() {
    const InputService* input = world().service<InputService>();
    const float cycle = input ? input->getAxisRaw("CycleWeapons") : 0.0f;
    // Compares with the last frame's value to catch the change of sign: 0, 1, 1, 0 makes one
    // request, and a jump from 1 straight to -1 counts as a new press.
    if (cycle > 0 && lastCycle_ <= 0) {
        zmena();
    } else if (cycle < 0 && lastCycle_ >= 0) {
        if (zmenit)
            zmenit = false;
        else
            zpet = true;
    }
    lastCycle_ = cycle;
}

void weaponselector::switchTo(int index) {
    nextselect = world().time().time + selectInterval;
    // Saved before the current index changes, since the routine reads it to know which weapon to
    // put away.
    previousWeapon = currentWeapon;
    currentWeapon = index;
    playSwitchSound();
    startRoutine(selectWeapon(currentWeapon));
}

// A stopped routine never reaches the lines that clear its flag; a flag left set would block later
// switches or hides for good.
void weaponselector::onDisable() {
    hideRunning_ = false;
    selectRunning_ = false;
}

void weaponselector::playSwitchSound() {
    if (AudioSource* s = myaudioSource.get()) s->playOneShot(switchsound, 1);
}

void weaponselector::writeReadout() {
    // Rewritten only when a value changed: the label's text is a string and this runs every frame.
    if (currentammo == shownAmmo_ && totalammo == shownTotal_) return;
    Text* label = ammotext.get();
    // Returns before the shown values are stored, so the text is still written if a label is
    // assigned later.
    if (!label) return;
    label->text = cat(currentammo, " / ", totalammo);
    shownAmmo_ = currentammo;
    shownTotal_ = totalammo;
}

void weaponselector::update() {
    writeReadout();

    readCycleAxis();
    const bool free = world().time().time >= nextselect && canswitch && !selectRunning_;
    if (zmenit && free) {
        zmenit = false;
        // The highest index is included: with numWeapons 2 the order is 0, 1, 2, 0, and backwards
        // 0 leads to 2.
        switchTo(currentWeapon + 1 > numWeapons ? 0 : currentWeapon + 1);
    } else if (zpet && free && !hideweapons) {
        zpet = false;
        world().log().debug("Added");
        switchTo(currentWeapon - 1 < 0 ? numWeapons : currentWeapon - 1);
    }

    // The routines write the applied state only at their end, so the two values differ for the
    // whole run; the running flag stops a new routine from starting every frame.
    if (hideweapons != oldhideweapons && !hideRunning_) {
        startRoutine(hideweapons ? hidecurrentWeapon(currentWeapon) : unhidecurrentWeapon(currentWeapon));
    }
}

Routine weaponselector::selectWeapon(int index) {
    // Copied so that the same weapon is retracted before the wait and deactivated after it.
    const int previous = previousWeapon;
    selectRunning_ = true;
    if (SceneObject* w = weaponAt(previous)) w->broadcastMessage(msg::doRetract);
    co_await wait(0.5f);
    selectRunning_ = false;
    // Must come before the activation below: when two slots carry the same object, the reverse
    // order would leave it switched off.
    if (SceneObject* w = weaponAt(previous)) w->setActive(false);
    SceneObject* next = weaponAt(index);
    if (!next) {
        if (std::find(warnedEmpty_.begin(), warnedEmpty_.end(), index) == warnedEmpty_.end()) {
            warnedEmpty_.push_back(index);
            world().log().warning(
                "weaponselector on \"", object().name(), "\": place ", index,
                " of the weapon list is empty; the player holds nothing until the next switch");
        }
        co_return;
    }
    next->setActive(true);
    next->broadcastMessage(msg::doNormal);
}

Routine weaponselector::hidecurrentWeapon(int index) {
    hideRunning_ = true;
    if (SceneObject* w = weaponAt(index)) w->broadcastMessage(msg::doRetract);
    // Leaves the retract broadcast time to show before the object is switched off; a switch allows
    // 0.5 s for the same step.
    co_await wait(0.15f);
    if (SceneObject* w = weaponAt(index)) w->setActive(false);
    oldhideweapons = true;
    hideRunning_ = false;
}

Routine weaponselector::unhidecurrentWeapon(int index) {
    hideRunning_ = true;
    co_await wait(0.15f);
    if (SceneObject* w = weaponAt(index)) {
        w->setActive(true);
        w->broadcastMessage(msg::doNormal);
    }
    // Set even when the place is empty; otherwise update would start this routine again and again.
    oldhideweapons = false;
    hideRunning_ = false;
}

}  // namespace pavouk
