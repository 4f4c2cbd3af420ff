#pragma once
// Weapons whose shot is a body that flies through the physics: the crossbow's bolt and the
// Thumper's grenade. Each shot spawns `projectile` at `projectilePos` and sets it moving forward at
// `launchSpeed` (its own rigid body then takes gravity and collisions); what it does on arrival is
// the projectile's own component (`bolt`, or a `rocket` without thrust that bursts on contact). The
// loaded round (`loaded`, optional) shows while one is in and hides as it leaves; reloads move the
// rounds at once, as the rocket launcher does, and show it again 40 % into the clip.

#include "weapons/firearm.h"

namespace pavouk {

class ProjectileLauncher : public Firearm {
public:
    static constexpr std::string_view kTypeName = "ProjectileLauncher";
    static void describe(TypeBuilder<ProjectileLauncher>& t);

    /// Spawned by each shot; carries a RigidBody.
    TemplateRef projectile;
    /// Where it leaves (position and rotation); the weapon object when empty.
    ObjectRef projectilePos;
    /// Speed it leaves at, along the forward axis of `projectilePos`, units per second.
    float launchSpeed = 40;
    /// The round shown in the weapon while one is loaded.
    ObjectRef loaded;

    /// Share of the reload clip after which `loaded` shows again.
    static constexpr float kLoadedShowPoint = 0.4f;

protected:
    void readyParts() override;
    void launch() override;
    void startReload(float length) override;
    [[nodiscard]] bool tracesRays() const override { return false; }
    [[nodiscard]] bool ejectsCaseOnShot() const override { return false; }
    [[nodiscard]] Vec2 kickRange() const override { return {-0.04f, -0.01f}; }

private:
    Routine showLoaded(float delay);
    void setLoadedShown(bool shown);
};

/// The crossbow: one bolt at a time, quiet, flat and fast.
class crossbow : public ProjectileLauncher {
public:
    static constexpr std::string_view kTypeName = "crossbow";
    static void describe(TypeBuilder<crossbow>& t) { t.base<ProjectileLauncher>(); }
    crossbow();

protected:
    [[nodiscard]] bool flashes() const override { return false; }
};

/// The Thumper: a drum grenade launcher whose grenades arc and burst where they land.
class Thumper : public ProjectileLauncher {
public:
    static constexpr std::string_view kTypeName = "Thumper";
    static void describe(TypeBuilder<Thumper>& t) { t.base<ProjectileLauncher>(); }
    Thumper();
};

}  // namespace pavouk
