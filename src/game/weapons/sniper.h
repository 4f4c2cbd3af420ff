#pragma once
// The sniper rifle: a bolt action with a scope. Aiming narrows the view far more than other guns
// (`aimFOV`), and once the view is nearly there the rifle's model is put aside so that the scope's
// picture fills the screen, with `scopeOverlay` (a reticle, optional) shown instead. A scoped shot
// takes the aimed spread at once, not at the next readying: that is what the scope is for.

#include "weapons/firearm.h"

namespace pavouk {

class sniper : public Firearm {
public:
    static constexpr std::string_view kTypeName = "sniper";
    static void describe(TypeBuilder<sniper>& t);

    sniper();

    /// The part of the weapon hidden while scoped (normally "Model").
    ObjectRef model;
    /// Shown while scoped; optional.
    ObjectRef scopeOverlay;
    /// Looking through the scope.
    bool scoped = false;

    /// How close (degrees) the main camera's field of view must be to `aimFOV` to count as scoped.
    static constexpr float kScopedWithin = 4;

    /// Put away: the model comes back and the reticle goes.
    void onDisable() override;

protected:
    void kindStep(float dt) override;
    void beforeShot() override;
    void startReload(float length) override { swapMagazine(length); }

private:
    void showScope(bool on);
};

}  // namespace pavouk
