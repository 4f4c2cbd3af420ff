#pragma once
// The flamethrower: a short cone of fire. While the trigger is held it burns fuel from its tank
// (`tank`, a decimal like the reserve) and, at the pace of its fire clip, every object within `range`
// and `coneAngle` of the nozzle that the flame can reach (nothing solid in between) takes `damage`.
// The flame particles (`flame`) run while it burns and end a little past the first thing in front of
// the nozzle: the flame is drawn with the weapon, over the world, and would otherwise show through walls. An
// empty tank is refilled from the reserve `ammo` (decimal fuel, what ammunition boxes add to) by a canister
// change that moves the fuel at once; the readout shows both, rounded up.

#include <vector>

#include "weapons/firearm.h"

namespace pavouk {

class flamethrower : public Firearm {
public:
    static constexpr std::string_view kTypeName = "flamethrower";
    static void describe(TypeBuilder<flamethrower>& t);

    flamethrower();

    /// Reserve fuel (hides the whole-number reserve of the other firearms, which stays 0).
    float ammo = 200;
    /// Fuel in the tank.
    float tank = 100;
    /// A full tank.
    float tankSize = 100;
    /// Fuel burnt per second of flame.
    float burnRate = 10;
    /// Half-angle of the cone of fire, degrees.
    float coneAngle = 20;
    /// The flame's particles, emitting while it burns.
    ObjectRef flame;
    /// Layers the fire reaches.
    LayerMask mask;

    /// How far past the first thing in front of the nozzle the flame still shows (its splash).
    static constexpr float kSplash = 0.4f;

    /// Put away: the flame goes out.
    void onDisable() override;

protected:
    void trigger(bool pulled, float dt) override;
    void writeAmmo(weaponselector& sel) override;
    void handleEmptyMagazine() override;
    void spendRound() override {}
    void launch() override;
    void startReload(float length) override;
    [[nodiscard]] bool flashes() const override { return false; }
    [[nodiscard]] bool ejectsCaseOnShot() const override { return false; }
    [[nodiscard]] bool tracesRays() const override { return false; }
    [[nodiscard]] Vec2 kickRange() const override { return {-0.004f, 0.004f}; }

private:
    void setBurning(bool on);
    void fitFlame();
    bool burning_ = false;
    std::vector<Collider*> found_;
};

}  // namespace pavouk
