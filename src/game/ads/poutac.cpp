/*
 * Runs a panel that shows one poutac entry at a time, moves on after six seconds or on the back
 * button, and opens the current entry's store page when Odkliknuto() runs. awake() chooses the
 * first entry from stored values; ShowAd() displays it and schedules NextReklama(), which advances
 * and calls ShowAd() again. Odkliknuto() also marks the entry retired in Settings, and later
 * passes empty its slot and skip it. PocetPoutacu must match poutac.size(), since the loops index
 * the list by it. With amazon set, awake() and NextReklama() do nothing.
 */
#include "ads/poutac.h"

#include <algorithm>
#include <cctype>

#include "ads/ad_service.h"
#include "app/app_services.h"
#include "input/input_service.h"
#include "store/settings.h"

namespace pavouk {
namespace {

// The flag belongs to a position, entry 2 using "vypnout2", so reordering poutac hands the flags
// to other entries. A stored 1 means retired.
std::string retiredKey(int index) {
    return cat("vypnout", index);
}

// "com.example.game2" passes; "a-b" and "x&y=1" do not, so an identifier brings no link syntax
// into the address. The parameter is unsigned char because isalnum is undefined for negative
// values.
bool storeIdentifier(std::string_view id) {
    return !id.empty() && id.size() <= 150 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_';
    });
}

}  // namespace

void Poutac::store(std::string_view key, int value) {
    if (Settings* s = world().service<Settings>()) s->setInt(key, value);
}

// Without Settings each key reads 0, so awake() then takes its first-run path every time.
int Poutac::stored(std::string_view key) const {
    const Settings* s = world().service<Settings>();
    return s ? s->getInt(key) : 0;
}

bool Poutac::slotHolds(int index) const {
    return index >= 0 && index < static_cast<int>(poutac.size()) && poutac[index].get() != nullptr;
}

void Poutac::awake() {
    if (amazon) return;
    if (!world().service<Settings>())
        world().log().warning("Poutac on \"", object().name(),
                              "\": no stored settings; the panel forgets between runs");
    if (ID_hry.size() < poutac.size())
        world().log().error("Poutac on \"", object().name(), "\": ", poutac.size(), " entries but only ",
                            ID_hry.size(),
                            " product identifiers (ID_hry); the entries without one open nothing");
    if (stored("Update") == 0) {
        reset = true;
        store("Update", 1);
        if (Settings* s = world().service<Settings>()) s->deleteKey("Updatedelete");
    } else {
        reset = false;
    }
    PocetPoutacu = static_cast<int>(poutac.size());
    if (reset) {
        for (int i = 0; i < PocetPoutacu; ++i) store(retiredKey(i), 0);
        store("poutac", 0);
        store("index", 0);
        store("indexNahoda", 0);
    }
    cislo = 0;
    if (allRetired()) return;
    // Scheduled for a second from now, so the read below still sees what an earlier run left: 0
    // starts at the first entry, 1 at the one after the stored index.
    invoke("poutacRandom", 1);
    PoutacIndex = stored("poutac");
    if (PoutacIndex == 1) {
        int n = stored("indexNahoda") + 1;
        if (n == 3) n = 0;
        store("indexNahoda", n);
        Index2 = n;
        int last = stored("index");
        if (last < 0 || last >= PocetPoutacu) {
            world().log().warning("Poutac: the stored \"index\" ", last, " is outside the ", PocetPoutacu,
                                  " entries; starting from the first");
            last = -1;
        }
        // With 3 entries a stored 1 gives 2 and a stored 2 wraps to 0; the -1 set above gives 0.
        Index = last + 1 == PocetPoutacu ? 0 : last + 1;
        store("index", Index);
    } else if (PoutacIndex == 0) {
        Index = 0;
        store("index", Index);
    }
    // Retired slots are emptied first, so that Kontrola() can step past them.
    emptyRetiredSlots();
    Kontrola();
    invoke("ShowAd", 0.2f);
}

void Poutac::update() {
    if (const InputService* input = world().service<InputService>(); input && input->backPressed())
        NextReklama();
}

// Disabling is final: code that hides the panel with setActive(false) also gets it destroyed, so
// it cannot be shown again later.
void Poutac::onDisable() {
    cancelInvoke("NextReklama");
    world().destroy(object());
}

// Callers zero cislo first, or counts from an earlier call would add up. With 3 entries, flags 1,
// 1, 0 count to 2 and give false; a third 1 hides and destroys the object, and the caller must
// stop there. An empty list gives false.
bool Poutac::allRetired() {
    for (int i = 0; i < PocetPoutacu; ++i) {
        if (stored(retiredKey(i)) != 1) continue;
        ++cislo;
        if (cislo >= PocetPoutacu) {
            object().setActive(false);
            // Also when it never got enabled (hidden during its own creation): gone for the scene.
            world().destroy(object());
            world().log().info("vypnuto");
            return true;
        }
    }
    return false;
}

void Poutac::emptyRetiredSlots() {
    for (int i = 0; i < PocetPoutacu; ++i) {
        if (stored(retiredKey(i)) != 1 || !poutac[i]) continue;
        poutac[i]->setActive(false);  // a retired entry is never seen again
        poutac[i].reset();
    }
}

void Poutac::Kontrola() {
    // Moving Index to i + 1 lets the same pass test the next slot too: with 3 entries and slots 1
    // and 2 empty, Index goes 1, 2, 3 and then wraps to 0. Slot 0 is not tested after the wrap, so
    // ShowAd() checks again and may call this once more.
    for (int i = 0; i < PocetPoutacu; ++i)
        if (!slotHolds(i) && i == Index) Index = i + 1;
    if (Index >= PocetPoutacu) Index = 0;
    store("index", Index);
}

void Poutac::ShowAd() {
    if (PocetPoutacu <= 0) return;
    // At most one walk per slot: a scene whose entries are all missing would otherwise never end.
    for (int tries = 0; tries <= PocetPoutacu; ++tries) {
        // Cancelling first keeps a single change pending, so moving on by the back button restarts
        // the six seconds.
        cancelInvoke("NextReklama");
        invoke("NextReklama", 6);
        if (slotHolds(Index)) {
            poutac[Index]->setActive(true);
            return;
        }
        Kontrola();
    }
    world().log().error("Poutac on \"", object().name(),
                        "\": none of its entries exists; the panel is hidden");
    cancelInvoke("NextReklama");
    object().setActive(false);
}

void Poutac::NextReklama() {
    if (amazon) return;
    cancelInvoke("NextReklama");
    cislo = 0;
    PocetPoutacu = static_cast<int>(poutac.size());
    if (slotHolds(Index)) poutac[Index]->setActive(false);
    // Checked on each change, because Odkliknuto() may have retired an entry since the last one.
    if (allRetired()) return;
    const int next = stored("index") + 1;
    Index = next >= PocetPoutacu || next < 0 ? 0 : next;
    store("index", Index);
    emptyRetiredSlots();
    Kontrola();
    ShowAd();
}

// Sends the next run's awake() down the branch that advances from the stored index.
void Poutac::poutacRandom() {
    store("poutac", 1);
}

// An empty result means there is nothing to open, and Odkliknuto() skips the opening.
std::string Poutac::storeAddress(int index) const {
    if (index < 0 || index >= static_cast<int>(ID_hry.size())) {
        world().log().error("Poutac on \"", object().name(), "\": entry ", index,
                            " has no product identifier");
        return {};
    }
    const std::string& id = ID_hry[index];
    if (!storeIdentifier(id)) {
        world().log().error("Poutac on \"", object().name(), "\": the product identifier \"", id,
                            "\" of entry ", index, " is not a store identifier (letters, digits, '.', '_')");
        return {};
    }
    const AdService* ads = world().service<AdService>();
    if (!ads) return {};
    const AdsConfig& c = ads->config();
    if (tizen) return storeLink(c.tizenStoreLink, id);
    const std::string app = storeLink(c.androidStoreLink, id);
    const AppServices* services = world().service<AppServices>();
    // The part before the first colon is the link's scheme.
    const bool hasStoreApp = services && services->canOpenScheme(app.substr(0, app.find(':')));
    // With no web link configured, the app link is returned even when no store app was found.
    if (hasStoreApp || c.androidWebLink.empty()) return app;
    return storeLink(c.androidWebLink, id);  // no store app here: the same page on the web
}

void Poutac::Odkliknuto() {
    invoke("invisible", 1);
    const std::string address = storeAddress(Index);
    if (!address.empty()) {
        if (tizen) world().log().info(address);
        if (AppServices* services = world().service<AppServices>()) services->openUrl(address);
    }
    // Retired even when no address was opened. The slot itself is emptied later, by the next
    // NextReklama() or awake().
    store(retiredKey(Index), 1);
}

void Poutac::invisible() {
    cancelInvoke("invisible");
    cancelInvoke("NextReklama");
    object().setActive(false);
}

}  // namespace pavouk
