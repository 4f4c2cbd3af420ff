#pragma once
// The cross-promotion panel of the menu: one entry (a picture with a button) of the maker's other
// games at a time, the next one every 6 seconds and on the back key, each start of the panel one
// entry further than the last. Tapping the entry opens its store page, retires it for good and closes
// the panel; once every entry is retired the panel no longer shows. Its memory is in the stored
// settings: "Update", "vypnout<i>", "poutac", "index", "indexNahoda".
//
// Store pages use the build's link forms (ads.json "storeLinks"). Where a market: link has no handler
// (a desktop), the web form of the same page opens instead. Product identifiers must look like store
// identifiers (letters, digits, '.', '_'); others are logged and open nothing.

#include <string>
#include <vector>

#include "core/world.h"

namespace pavouk {

/// A product identifier kept beside a promotion entry; data only.
class poutacID : public Component {
public:
    static constexpr std::string_view kTypeName = "poutacID";
    static void describe(TypeBuilder<poutacID>& t) { t.field("ID_hry", &poutacID::ID_hry); }
    std::string ID_hry;
};

class Poutac : public Component {
public:
    static constexpr std::string_view kTypeName = "Poutac";
    static void describe(TypeBuilder<Poutac>& t) {
        t.field("poutac", &Poutac::poutac)
            .field("ID_hry", &Poutac::ID_hry)
            .field("amazon", &Poutac::amazon)
            .field("tizen", &Poutac::tizen)
            .operation("Odkliknuto", &Poutac::Odkliknuto)
            .operation("NextReklama", &Poutac::NextReklama)
            .operation("invisible", &Poutac::invisible)
            .operation("ShowAd", &Poutac::ShowAd)
            .operation("poutacRandom", &Poutac::poutacRandom);
    }

    std::vector<ObjectRef> poutac;    ///< the entries in rotation order; retired ones become empty
    std::vector<std::string> ID_hry;  ///< each entry's store product identifier
    int Index = 0;
    int Index2 = 0;
    int PocetPoutacu = 0;
    int PoutacIndex = 0;
    bool amazon = false;  ///< a build for a store without the panel: it does nothing
    bool reset = false;
    bool tizen = false;  ///< a build for the other store: its link form
    int cislo = 0;

    void awake() override;
    void update() override;
    void onDisable() override;

    void Odkliknuto();
    void NextReklama();
    void invisible();
    void ShowAd();
    void poutacRandom();

    /// The address a tap on entry `index` opens, or empty (logged) when it cannot be made.
    [[nodiscard]] std::string storeAddress(int index) const;

private:
    /// Counts retired entries; true (panel hidden, "vypnuto" logged) when all are.
    bool allRetired();
    void emptyRetiredSlots();
    void Kontrola();
    [[nodiscard]] bool slotHolds(int index) const;
    void store(std::string_view key, int value);
    [[nodiscard]] int stored(std::string_view key) const;
};

}  // namespace pavouk
