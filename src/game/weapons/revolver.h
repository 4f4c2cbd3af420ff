#pragma once
// The revolver: six heavy rounds in a cylinder that turns a sixth with each shot. The spent cases
// stay in the cylinder; a reload swings it out, throws all of them out at once (30 % into the clip)
// and loads the cylinder full with a speed loader (60 % into the clip).

#include "weapons/firearm.h"

namespace pavouk {

class revolver : public Firearm {
public:
    static constexpr std::string_view kTypeName = "revolver";
    static void describe(TypeBuilder<revolver>& t);

    revolver();

    /// The cylinder model, turned about its own z axis by a sixth with each shot.
    ObjectRef cylinder;

    /// Shares of the reload clip at which the cases leave and the rounds go in.
    static constexpr float kEjectPoint = 0.3f;
    static constexpr float kLoadPoint = 0.6f;

protected:
    void beforeShot() override;
    void startReload(float length) override;
    [[nodiscard]] bool ejectsCaseOnShot() const override { return false; }

private:
    Routine swingOut(float length);
};

}  // namespace pavouk
