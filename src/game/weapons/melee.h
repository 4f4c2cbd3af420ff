#pragma once
// The melee weapons: each blow sends "fireMelee" to the ray firer, which strikes over its fixed
// short reach with the weapon's `damage` (handed over at readying like every firearm's). The fire
// clip is the swing and sets the pace; there is no magazine, reload, flash or case, and the readout
// shows 0 / 0. `knife`: quick stabs. `baseballbat`: slow, heavy swings. `chainsaw`: a blow every
// short clip while the trigger is held, so its damage comes as a stream.

#include "weapons/firearm.h"

namespace pavouk {

class MeleeWeapon : public Firearm {
public:
    static constexpr std::string_view kTypeName = "MeleeWeapon";
    static void describe(TypeBuilder<MeleeWeapon>& t) { t.base<Firearm>(); }

    MeleeWeapon();

protected:
    void launch() override;
    void handleEmptyMagazine() override {}
    void spendRound() override {}
    void startReload(float) override {}
    void writeAmmo(weaponselector& sel) override;
    [[nodiscard]] bool flashes() const override { return false; }
    [[nodiscard]] bool ejectsCaseOnShot() const override { return false; }
    /// A blow leans the weapon forward, never back.
    [[nodiscard]] Vec2 kickRange() const override { return {0.01f, 0.03f}; }
};

class knife : public MeleeWeapon {
public:
    static constexpr std::string_view kTypeName = "knife";
    static void describe(TypeBuilder<knife>& t) { t.base<MeleeWeapon>(); }
};

class baseballbat : public MeleeWeapon {
public:
    static constexpr std::string_view kTypeName = "baseballbat";
    static void describe(TypeBuilder<baseballbat>& t) { t.base<MeleeWeapon>(); }
};

class chainsaw : public MeleeWeapon {
public:
    static constexpr std::string_view kTypeName = "chainsaw";
    static void describe(TypeBuilder<chainsaw>& t) { t.base<MeleeWeapon>(); }
};

}  // namespace pavouk
