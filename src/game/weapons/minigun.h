#pragma once
// The minigun: the barrels have to spin up before the first round leaves. Holding the trigger
// winds them up over `spinUpTime`; only at full speed do the shots go (at the fire clip's pace, as
// every firearm). Let go, and they wind down over `spinDownTime`, so a short pause keeps most of
// the spin. Running stops the trigger as it does for every firearm. A belt box is changed at once.

#include "weapons/firearm.h"

namespace pavouk {

class minigun : public Firearm {
public:
    static constexpr std::string_view kTypeName = "minigun";
    static void describe(TypeBuilder<minigun>& t);

    minigun();

    /// Seconds of held trigger from standstill to firing speed.
    float spinUpTime = 0.6f;
    /// Seconds from firing speed to standstill once the trigger is released.
    float spinDownTime = 1.2f;
    /// Spin of the barrels, 0 (still) to 1 (firing speed).
    float spin = 0;
    /// Barrel turn at firing speed, degrees per second.
    float barrelSpeed = 1800;
    /// The barrel cluster, turned about its own z axis.
    ObjectRef barrels;
    /// Played on `myAudioSource` when the barrels start to wind up.
    AssetRef spinSound;

protected:
    void trigger(bool pulled, float dt) override;
    void kindStep(float dt) override;
    void startReload(float length) override { swapMagazine(length); }
    void readyParts() override { spin = 0; }

private:
    bool winding_ = false;
};

}  // namespace pavouk
