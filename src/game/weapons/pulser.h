#pragma once
// The pulser: an energy weapon. Its cell (`currentammo`) is never changed by hand: once
// `rechargeDelay` seconds have passed since the last shot it charges back at `rechargeRate` shots a
// second, drawing on the energy reserve `ammo` (what ammunition boxes refill). With the reserve
// spent it still trickles back at `trickleRate` from nothing, so it is never dry for long. The
// reload button does nothing; an empty cell just waits for the charge.

#include "weapons/firearm.h"

namespace pavouk {

class pulser : public Firearm {
public:
    static constexpr std::string_view kTypeName = "pulser";
    static void describe(TypeBuilder<pulser>& t);

    pulser();

    /// Seconds after a shot before the cell charges again.
    float rechargeDelay = 0.8f;
    /// Shots a second the cell gains from the reserve.
    float rechargeRate = 12;
    /// Shots a second it gains with the reserve empty.
    float trickleRate = 1;
    /// The charge of the shot now building up, 0..1.
    float charge = 0;

protected:
    void kindStep(float dt) override;
    void handleEmptyMagazine() override;
    void spendRound() override;
    /// Fires only with charge in the cell.
    void trigger(bool pulled, float dt) override;
    void startReload(float) override {}

private:
    float sinceShot_ = 1e9f;
};

}  // namespace pavouk
