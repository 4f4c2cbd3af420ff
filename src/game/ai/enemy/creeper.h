#pragma once
// A wandering melee enemy that needs no state machine: it walks between random points of the
// navigation mesh, runs at the player once it sees them, bites when they are close and in front,
// shows a hit reaction, and on death leaves its remains and pushes nearby physics objects away.

#include <string_view>
#include <vector>

#include "core/world.h"

namespace pavouk {

class Animator;
class AudioSource;
class Collider;
class NavMeshAgent;

class creeper : public Component {
public:
    static constexpr std::string_view kTypeName = "creeper";
    static void describe(TypeBuilder<creeper>& t);

    /// Radius of random wander targets; also how far the navigation mesh is searched around one.
    float wanderRadius = 10;
    /// Seconds between wander targets.
    float wanderTimer = 5;
    float hitpoints = 100;
    /// Spawned where the enemy dies.
    TemplateRef spawnobject;
    /// Not read.
    ObjectRef target;
    Ref<NavMeshAgent> agent;
    /// Agent speed while the player is out of view.
    float walkspeed = 2;
    /// Agent speed while the player is in view.
    float runspeed = 5;
    /// Seconds since the last wander target.
    float timer = 0;
    Ref<Animator> animator;
    ObjectRef player;
    /// Half the view cone, degrees.
    float viewangle = 60;
    float viewdistance = 20;
    float attackdistance = 1.5f;
    Ref<AudioSource> myaudio;
    /// The clip played last sits at position 0 and is never drawn next.
    std::vector<AssetRef> hurtSounds;
    /// Health seen in the previous frame.
    float oldhitpoints = 100;

    /// Death push on rigid bodies nearby.
    static constexpr float kExplosionRadius = 5;
    static constexpr float kExplosionForce = 250;
    static constexpr float kExplosionUpwards = 3;
    /// The bite's harm to the player.
    static constexpr float kBiteDamage = 50;
    /// How fast the enemy turns to face the player while biting (share of the gap per second).
    static constexpr float kBiteTurnRate = 8;

    void onEnable() override;
    void update() override;

    void Damage(float damage);
    /// Called by an event of the bite animation.
    void Attack();

private:
    void die();
    void wander();
    void playHurtSound();
    void setBool(std::string_view name, bool value);

    std::vector<Collider*> overlaps_;  // reused by the death push
    bool warnedSounds_ = false;
    bool warnedNoAgent_ = false;
    bool warnedNoAnimator_ = false;
};

}  // namespace pavouk
