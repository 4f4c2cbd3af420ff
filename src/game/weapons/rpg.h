#pragma once
// The rocket launcher: the Firearm machine whose shot launches a flying rocket (`projectile`, with
// its rocket component) from `projectilePos` instead of tracing rays, with a rocket model in the
// tube (`rocket`) that hides when the rocket leaves and shows again 40 % into the reload clip. A
// reload moves the rockets at once, when it starts: with the default one rocket per reload the
// readout goes from 0 / 10 to 1 / 9 the moment the fire clip is over.
//
// The launcher has no ray firer and no spent cases: leave `rayfirer` and `shell` empty.

#include "weapons/firearm.h"

namespace pavouk {

class RPG : public Firearm {
public:
    static constexpr std::string_view kTypeName = "RPG";
    static void describe(TypeBuilder<RPG>& t);

    RPG();

    /// The rocket model shown in the tube.
    ObjectRef rocket;
    /// The flying rocket spawned by each shot.
    TemplateRef projectile;
    /// Where the rocket is spawned (position and rotation).
    ObjectRef projectilePos;

    /// Share of the reload clip after which the rocket model shows again.
    static constexpr float kRocketShowPoint = 0.4f;

protected:
    void readyParts() override;
    /// The rocket leaves after the kick, the flash and the recoil: the tube's model hides and the
    /// flying rocket is spawned.
    void launch() override;
    void startReload(float length) override;
    /// A rocket, not a ray: the launcher has no ray firer.
    [[nodiscard]] bool tracesRays() const override { return false; }
    /// The kick always pulls the launcher back.
    [[nodiscard]] Vec2 kickRange() const override { return {-0.05f, -0.01f}; }
    [[nodiscard]] Vec2 shotPitchRange() const override { return {0.9f, 1.0f}; }

private:
    Routine showRocket(float delay);
    void setRocketShown(bool shown);
};

}  // namespace pavouk
