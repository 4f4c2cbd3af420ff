#pragma once
// A rigid body: puts its object under physics. Colliders on the object and its children (down to
// the next rigid body) make up its shape. Dynamic bodies write their pose back to the transform
// after every physics step; kinematic ones follow their transform and push dynamic bodies aside.

#include "core/component.h"
#include "core/math.h"
#include "core/type_info.h"

namespace pavouk {

namespace detail {
struct BodyRec;
class PhysicsImpl;
}  // namespace detail

/// How a force-like call changes a body's motion.
enum class ForceMode {
    Force,           ///< newtons, spread over the next physics step: Δv = F·dt / mass
    Acceleration,    ///< units/s², over the next step, ignoring mass: Δv = a·dt
    Impulse,         ///< newton-seconds, at once: Δv = J / mass
    VelocityChange,  ///< units/s, at once, ignoring mass: Δv = v
};

class RigidBody : public Component {
public:
    static constexpr std::string_view kTypeName = "RigidBody";
    static void describe(TypeBuilder<RigidBody>& t) {
        t.field("mass", &RigidBody::mass)
            .field("drag", &RigidBody::drag)
            .field("angularDrag", &RigidBody::angularDrag)
            .field("useGravity", &RigidBody::useGravity)
            .field("isKinematic", &RigidBody::isKinematic)
            .field("maxAngularVelocity", &RigidBody::maxAngularVelocity);
    }

    // Fields may be changed at any time; the body picks them up at its next use or physics step.
    float mass = 1;             ///< kilograms; a value ≤ 0 is logged and read as 1
    float drag = 0;             ///< linear velocity decays as e^(−drag·t)
    float angularDrag = 0.05f;  ///< angular velocity decays as e^(−angularDrag·t)
    bool useGravity = true;
    bool isKinematic = false;      ///< moved only by its transform; forces are ignored
    float maxAngularVelocity = 7;  ///< radians/s; spin is clamped to this after forces and steps

    // ---- motion (world space; zero while the body is not simulated) ----
    /// Units per second; a kinematic body reports the speed its transform moved it at.
    [[nodiscard]] Vec3 velocity() const;
    /// Sets the velocity of a dynamic body and wakes it; ignored on kinematic ones.
    void setVelocity(const Vec3& v);
    /// Radians per second about each world axis.
    [[nodiscard]] Vec3 angularVelocity() const;
    /// Clamped to maxAngularVelocity; ignored on kinematic bodies.
    void setAngularVelocity(const Vec3& w);
    /// The centre of mass in world space: the volume-weighted centre of the body's colliders.
    [[nodiscard]] Vec3 worldCenterOfMass() const;

    // ---- forces; ignored on kinematic bodies; wake a sleeping body ----
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// `force` is given in the body's own axes.
    void addRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// Torque in world axes; Force/Impulse modes divide by the inertia, the others do not.
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    /// `torque` is given in the body's own axes.
    void addRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    /// A force at a world point: the force at the centre of mass plus the torque about it. In the
    /// Acceleration and VelocityChange modes `force` counts as `force` × mass.
    void addForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
    /// An explosion of strength `force` at `centre` reaching `radius`:
    ///  - p is the point of the body's colliders nearest to `centre` (the body's centre of mass when
    ///    it has none); d = |p − centre|. Beyond `radius` nothing happens; `radius` ≤ 0 means no limit.
    ///  - the magnitude is `force` × (1 − d / radius): full at the centre, zero at the rim.
    ///  - the direction runs from `centre` lowered by `upwardsModifier` along world up to p, so a
    ///    positive modifier lifts bodies beside the blast; a zero direction falls back to the body's
    ///    centre of mass, then to straight up.
    ///  - it is applied at p with addForceAtPosition in `mode`, so an off-centre hit also spins.
    void addExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    // ---- sleeping ----
    /// Resting and left out of the simulation until something disturbs it.
    [[nodiscard]] bool isSleeping() const;
    /// Puts the body to sleep until something touches, pushes or moves it.
    void sleep();
    /// Back into the simulation at once.
    void wakeUp();

    /// Registered with a physics world.
    [[nodiscard]] bool isSimulated() const { return rec_ != nullptr; }

    void onEnable() override;   ///< registers with the world's PhysicsWorld
    void onDisable() override;  ///< leaves it; its colliders become static or join a body further up

private:
    friend class detail::PhysicsImpl;
    detail::BodyRec* rec_ = nullptr;
    detail::PhysicsImpl* physics_ = nullptr;
    bool warnedNoPhysics_ = false;
    bool warnedInput_ = false;
    detail::BodyRec* ready();
    bool finiteOrWarn(const Vec3& v, const char* what);
};

}  // namespace pavouk
