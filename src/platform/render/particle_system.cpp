/*
 * Simulates one emitter's particles: spawn() appends new ones with a random start point, cone
 * direction, speed and lifetime, and simulate() ages, moves and removes them in place. Particles
 * count against two limits, the emitter's own maxParticles and the budget shared through the
 * render service, so emit() acquires before it spawns and every removal is reported through
 * release(). The order in particles_ is the order of birth, which the budget trimming relies on.
 * bounds_ boxes the particle centres only and is rebuilt at the end of simulate().
 */
#include "render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/world.h"
#include "render/render_service.h"

namespace pavouk {

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& t) {
    t.field("emitting", &ParticleSystem::emitting)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("burstCount", &ParticleSystem::burstCount)
        .field("duration", &ParticleSystem::duration)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("lifetimeRandomness", &ParticleSystem::lifetimeRandomness)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("speedRandomness", &ParticleSystem::speedRandomness)
        .field("direction", &ParticleSystem::direction)
        .field("spread", &ParticleSystem::spread)
        .field("shapeSize", &ParticleSystem::shapeSize)
        .field("startSize", &ParticleSystem::startSize)
        .field("endSize", &ParticleSystem::endSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("endColor", &ParticleSystem::endColor)
        .field("gravity", &ParticleSystem::gravity)
        .field("drag", &ParticleSystem::drag)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("additive", &ParticleSystem::additive)
        .field("reach", &ParticleSystem::reach);
}

float ParticleSystem::random01() {
    // Its own generator (seeded by the component): effects never shift the game's random sequence,
    // whatever the quality level lets them spawn.
    if (rng_ == 0) rng_ = 0x9E3779B97F4A7C15ull * (id() + 1);
    // A xorshift step maps a nonzero state to a nonzero state, so the seeding above happens once;
    // a zero state would stay zero for good.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 7;
    rng_ ^= rng_ << 17;
    // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
    return static_cast<float>(rng_ >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::play() {
    emitting = true;
    emittingFor_ = 0;
    if (burstCount > 0) emit(burstCount);
}

void ParticleSystem::stop() {
    emitting = false;
}

void ParticleSystem::setEmitting(bool on) {
    // The duration clock restarts only on a change from off to on; unlike play(), there is no
    // burst.
    if (on && !emitting) emittingFor_ = 0;
    emitting = on;
}

void ParticleSystem::emit(int count) {
    if (count <= 0 || !isActiveAndEnabled()) return;
    // The own cap comes first, so nothing is acquired that could not be spawned. The difference is
    // negative when maxParticles was lowered below the live count.
    count = std::min(count, std::max(maxParticles, 0) - static_cast<int>(particles_.size()));
    if (count <= 0) return;
    if (auto* render = world().service<RenderService>()) count = render->acquireParticles(count);
    spawn(count);
}

void ParticleSystem::spawn(int count) {
    if (count <= 0) return;
    const Transform& t = transform();
    const Mat4& m = t.localToWorld();
    // A zero direction falls back to the object's own up axis.
    const Vec3 axis = normalizeOrZero(t.transformDirection(direction == Vec3(0) ? kUp : direction));
    // Two directions across the axis, for turning it within the cone.
    const Vec3 side = normalizeOrZero(glm::cross(axis, std::abs(axis.y) < 0.9f ? kUp : kRight));
    const Vec3 side2 = glm::cross(axis, side);
    const float cosSpread = std::cos(glm::radians(std::clamp(spread, 0.0f, 180.0f)));
    for (int i = 0; i < count; ++i) {
        Particle p;
        const Vec3 local = (Vec3(random01(), random01(), random01()) - 0.5f) * shapeSize;
        p.position = Vec3(m * Vec4(local, 1));
        // Uniform over the spherical cap of the cone.
        const float z = 1 - random01() * (1 - cosSpread);
        const float r = std::sqrt(std::max(0.0f, 1 - z * z));
        const float phi = random01() * 2 * std::numbers::pi_v<float>;
        const Vec3 dir = axis * z + side * (r * std::cos(phi)) + side2 * (r * std::sin(phi));
        p.velocity = dir * startSpeed * (1 - speedRandomness * random01());
        // The floor of 0.01 s keeps the division by lifetime in sizeAt() and colorAt() defined.
        p.lifetime =
            std::max(0.01f, lifetime * (1 - std::clamp(lifetimeRandomness, 0.0f, 1.0f) * random01()));
        p.spin = random01() * 2 * std::numbers::pi_v<float>;
        particles_.push_back(p);
        if (particles_.size() == 1)
            bounds_ = {p.position, p.position};
        else
            bounds_.encapsulate(p.position);
    }
}

void ParticleSystem::release(std::size_t count) {
    if (count == 0) return;
    if (auto* render = world().service<RenderService>()) render->releaseParticles(static_cast<int>(count));
}

void ParticleSystem::clear() {
    release(particles_.size());
    particles_.clear();
}

// Live particles have an age below their lifetime, so the blend runs from 0 to just under 1: sizes
// 0.3 to 0.6 give 0.45 at half life.
float ParticleSystem::sizeAt(const Particle& p) const {
    return startSize + (endSize - startSize) * (p.age / p.lifetime);
}

Vec4 ParticleSystem::colorAt(const Particle& p) const {
    return glm::mix(startColor, endColor, p.age / p.lifetime);
}

Bounds ParticleSystem::bounds() const {
    if (particles_.empty()) {
        const Vec3 p = transform().position();
        return {p, p};
    }
    // Either end of life may be the larger, so the padding uses half of the greater size.
    const float grow = std::max(startSize, endSize) * 0.5f;
    return {bounds_.min - grow, bounds_.max + grow};
}

void ParticleSystem::onEnable() {
    if (auto* render = world().service<RenderService>()) render->addParticles(*this);
    emittingFor_ = 0;
    if (burstCount > 0) emit(burstCount);
}

void ParticleSystem::onDisable() {
    // Clearing first hands this emitter's share of the budget back to the others.
    clear();
    if (auto* render = world().service<RenderService>()) render->removeParticles(*this);
}

void ParticleSystem::update() {
    simulate(world().time().deltaTime);
}

void ParticleSystem::simulate(float dt) {
    if (dt > 0) {
        const Vec3 fall(0, -9.81f * gravity * dt, 0);
        // Without the floor at 0, a long step with strong drag would reverse the velocity. A drag
        // of 2 over 0.1 s keeps 0.8 of it.
        const float keep = std::max(0.0f, 1 - drag * dt);
        const bool reaches = reach > 0;
        const Vec3 emitter = reaches ? transform().position() : Vec3(0);
        std::size_t alive = 0;
        for (Particle& p : particles_) {
            p.age += dt;
            if (p.age >= p.lifetime) continue;
            p.velocity = (p.velocity + fall) * keep;
            p.position += p.velocity * dt;
            if (reaches) {
                const Vec3 away = p.position - emitter;
                if (glm::dot(away, away) > reach * reach) continue;
            }
            // Survivors move down over the dead in the same vector; alive never passes the
            // particle being read, and the birth order is kept.
            particles_[alive++] = p;
        }
        release(particles_.size() - alive);
        particles_.resize(alive);
    }
    // A smaller budget (a lower quality level) takes effect at once: the oldest go first.
    if (auto* render = world().service<RenderService>();
        render && render->liveParticles() > render->particleBudget()) {
        // The whole excess is charged to whichever emitter simulates first; what it cannot cover
        // remains for the next ones. This also runs when dt is 0.
        const auto excess = static_cast<std::size_t>(render->liveParticles() - render->particleBudget());
        const std::size_t drop = std::min(excess, particles_.size());
        particles_.erase(particles_.begin(), particles_.begin() + static_cast<std::ptrdiff_t>(drop));
        release(drop);
    }
    if (emitting && dt > 0) {
        emittingFor_ += dt;
        if (duration > 0 && emittingFor_ > duration) {
            emitting = false;
        } else {
            // Fractions of a particle carry over between steps: a rate of 50 over 0.05 s adds 2.5,
            // so 2 are emitted and 0.5 waits. Particles refused by a limit are not owed later.
            emitDebt_ += std::max(emissionRate, 0.0f) * dt;
            const int n = static_cast<int>(emitDebt_);
            emitDebt_ -= static_cast<float>(n);
            emit(n);
        }
    }
    if (!particles_.empty()) {
        bounds_ = {particles_[0].position, particles_[0].position};
        for (const Particle& p : particles_) bounds_.encapsulate(p.position);
    }
}

}  // namespace pavouk
