#pragma once
// The character mover: an upright capsule moved by collide-and-slide. It stops at and slides along
// colliders, climbs steps up to `stepOffset`, walks slopes up to `slopeLimit`, follows the ground
// down and never sinks into it, whatever the downward speed. It takes part in triggers like a body
// (enter/stay/exit on both sides), blocks dynamic bodies like a static collider, and pushes nothing.

#include <cstdint>

#include "physics/collider.h"

namespace pavouk {

/// Which sides of the capsule touched something during the last move().
enum class CollisionFlags : std::uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool hasFlag(CollisionFlags set, CollisionFlags flag) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(flag)) != 0;
}

class CharacterController : public Collider {
public:
    static constexpr std::string_view kTypeName = "CharacterController";
    static void describe(TypeBuilder<CharacterController>& t) {
        t.field("center", &CharacterController::center)
            .field("radius", &CharacterController::radius)
            .field("height", &CharacterController::height)
            .field("stepOffset", &CharacterController::stepOffset)
            .field("slopeLimit", &CharacterController::slopeLimit)
            .field("skinWidth", &CharacterController::skinWidth);
    }

    Vec3 center{0};  ///< capsule centre in the object's local space
    float radius = 0.5f;
    float height = 2;         ///< total, caps included
    float stepOffset = 0.3f;  ///< highest step climbed without a slope
    float slopeLimit = 45;    ///< degrees; steeper ground is neither walked up nor stood on
    float skinWidth = 0.08f;  ///< gap kept to surfaces so that sweeps never start inside them

    /// Moves by `motion` (world units, usually velocity × frame time) with collisions and returns what
    /// was touched. A controller that is not simulated logs once and does not move.
    CollisionFlags move(const Vec3& motion);
    /// Touching ground during the last move (Below).
    [[nodiscard]] bool isGrounded() const { return hasFlag(flags_, CollisionFlags::Below); }
    [[nodiscard]] CollisionFlags collisionFlags() const { return flags_; }
    /// The displacement the last move actually made, divided by that frame's game time.
    [[nodiscard]] Vec3 velocity() const { return velocity_; }

    [[nodiscard]] ColliderShape shape() const override { return ColliderShape::Character; }
    [[nodiscard]] Bounds bounds() const override;
    [[nodiscard]] Vec3 closestPoint(const Vec3& point) const override;

private:
    friend class detail::PhysicsImpl;
    CollisionFlags flags_ = CollisionFlags::None;
    Vec3 velocity_{0};
    bool needsRecovery_ = true;
    bool warnedMove_ = false;
};

}  // namespace pavouk
