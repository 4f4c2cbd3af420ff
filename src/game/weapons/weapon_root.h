#pragma once
// Weapon sway on the weapon root (the object under the camera that carries the weapons): rolls the
// held weapon sideways while the player strafes, less while aiming, easing in and out; sideways
// speeds of 0.2 units/s or less give no roll. It also bobs the weapons with the player's steps and
// springs them after a landing.
//
// Choices where the design leaves room:
//  - The bob and landing spring are applied: the root's local position is `startPosition` plus
//    `wantedposition` every frame.
//  - When `player` is left empty the root takes the nearest parent tagged "Player".
//  - A frame without game time (paused) leaves the bob as it is: the player's speed is the distance
//    moved over the frame time, which would divide by zero.

#include "core/world.h"

namespace pavouk {

class WeaponRoot : public Component {
public:
    static constexpr std::string_view kTypeName = "WeaponRoot";
    static void describe(TypeBuilder<WeaponRoot>& t);

    // ---- roll ----
    /// The player object: its controller (as a WeaponCarrier) and character mover are read.
    ObjectRef player;
    /// Roll in degrees per unit/s of sideways speed when not aiming.
    float maxSway = 10;
    /// Factor of the current frame: maxSway, or maxSway / 2.5 while aiming.
    float currentsway = 0;
    /// Roll target of the current frame, degrees about the forward axis.
    float currentrotation = 0;
    /// Easing rate of the roll, fraction per second.
    float moveSpeed = 8;

    // ---- bob and landing spring ----
    float headbobSpeed = 0.5f;
    float bobX = 0.1f;
    float bobY = 0.2f;
    float aimbob = 0.5f;
    float normalbob = 1;
    float currentbob = 0;
    float jumplandMove = 0.1f;
    float headbobStepCounter = 0;
    Vec3 parentLastPosition{0};
    Vec3 startPosition{0};
    Vec3 wantedposition{0};
    Vec3 prevPosition{0};
    Vec3 prevVelocity{0};
    float springPos = 0;
    float springVelocity = 0;
    float springElastic = 1.1f;
    float springDampen = 0.8f;
    float springVelocityThreshold = 0.1f;
    float springPositionThreshold = 0.1f;

    /// Sideways speeds at or below this give no roll.
    static constexpr float kRollDeadZone = 0.2f;
    /// Aiming divides the roll by this.
    static constexpr float kAimSwayDivisor = 2.5f;

    /// Finds the player when none is set; records the parent's, the root's and the player's positions.
    void start() override;
    /// After every frame, when the player has moved: the roll, then the bob.
    void lateUpdate() override;

private:
    [[nodiscard]] bool aiming() const;
    void roll(float dt, bool aim);
    void bob(float dt, bool aim);
};

}  // namespace pavouk
