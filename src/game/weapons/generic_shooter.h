#pragma once
// The generic firearm of most guns ("arms@pistol", "arms@smg", ...): the Firearm machine with a
// visible magazine model that is hidden for the first half of a reload, and a reload that moves the
// cartridges into the magazine the moment it starts. No cartridge models.

#include "weapons/firearm.h"

namespace pavouk {

class genericShooter : public Firearm {
public:
    static constexpr std::string_view kTypeName = "genericShooter";
    static void describe(TypeBuilder<genericShooter>& t);

    /// The visible magazine under the weapon model: shown at each readying, hidden while a reload
    /// changes magazines.
    ObjectRef clipShell;

    /// Share of the reload clip during which the magazine model is hidden.
    static constexpr float kShellHiddenShare = 0.5f;

    /// Bound to buttons of some weapon layouts; does nothing (the trigger is the per-frame step).
    void Fire() {}
    /// Bound to buttons of some weapon layouts; does nothing (aiming is aim1).
    void aim2() {}

protected:
    void readyParts() override;
    void startReload(float length) override;

private:
    Routine deactivateShell(float waitTime);
};

}  // namespace pavouk
