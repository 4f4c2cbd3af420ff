#pragma once
// A particle emitter: dust, muzzle flashes, explosions, impacts and blood. Particles live in world
// space, move on game time (they stand still at time scale 0) and are drawn as camera-facing
// billboards. Every emitter shares the quality level's particle budget.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/component.h"
#include "mesh/mesh_data.h"

namespace pavouk {

/// One live particle.
struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float spin = 0;  ///< billboard roll, radians
};

class ParticleSystem : public Component {
public:
    static constexpr std::string_view kTypeName = "ParticleSystem";
    static void describe(TypeBuilder<ParticleSystem>& t);

    bool emitting = true;             ///< continuous emission on (from the start when set in the scene)
    float emissionRate = 10;          ///< particles per second while emitting
    int burstCount = 0;               ///< particles emitted at once whenever the emitter is enabled
    float duration = 0;               ///< seconds of emission after play(); 0: until stopped
    float lifetime = 1;               ///< seconds
    float lifetimeRandomness = 0.2f;  ///< 0..1: each lifetime shortened by up to this part
    float startSpeed = 2;             ///< units per second
    float speedRandomness = 0.3f;     ///< 0..1
    Vec3 direction{0, 1, 0};          ///< emission axis in the object's axes
    float spread = 30;                ///< half-angle of the emission cone, degrees (180: all around)
    Vec3 shapeSize{0};                ///< box (in the object's axes, scaled with it) particles start in
    float startSize = 0.3f;           ///< billboard width at birth
    float endSize = 0.6f;             ///< and at death
    Vec4 startColor{1, 1, 1, 1};      ///< colour at birth
    Vec4 endColor{1, 1, 1, 0};        ///< colour at death (alpha 0 fades out)
    float gravity = 0;                ///< multiples of 9.81 downward (negative rises)
    float drag = 0;                   ///< velocity lost per second, as a part of it
    int maxParticles = 500;           ///< this emitter's own cap
    bool additive = false;            ///< glowing (fire, flashes) instead of covering (dust, smoke)
    float reach = 0;                  ///< particles farther than this from the emitter die; 0: no limit

    /// Starts continuous emission (for `duration` seconds when set), with a burst when set.
    void play();
    /// Stops emitting; live particles finish their lives.
    void stop();
    /// Switches continuous emission on or off.
    void setEmitting(bool on);
    [[nodiscard]] bool isEmitting() const { return emitting; }
    /// Emits `count` particles at once (within the budget).
    void emit(int count);
    /// Removes every live particle.
    void clear();
    [[nodiscard]] std::size_t particleCount() const { return particles_.size(); }
    [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }
    /// World box around the live particles (a point at the object when there are none).
    [[nodiscard]] Bounds bounds() const;
    /// A particle's size and colour at its age.
    [[nodiscard]] float sizeAt(const Particle& p) const;
    [[nodiscard]] Vec4 colorAt(const Particle& p) const;

    void onEnable() override;
    void onDisable() override;
    void update() override;

    /// Advances the particles by `dt` seconds (update() does this with the frame's game time).
    void simulate(float dt);

private:
    float random01();
    void spawn(int count);
    void release(std::size_t count);

    std::vector<Particle> particles_;
    float emitDebt_ = 0;
    float emittingFor_ = 0;
    std::uint64_t rng_ = 0;
    Bounds bounds_;
};

}  // namespace pavouk
