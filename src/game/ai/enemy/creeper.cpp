/*
 * Drives the enemy from update, where the first case that applies ends the frame: death, then a
 * player in view, then wandering. Damage only lowers hitpoints, so the hit reaction and the death
 * follow in the next update, which compares them with oldhitpoints. Attack is called from outside
 * update and sends the harm to the player that onEnable looked up. The component references come
 * from onEnable too, and a missing agent or animator leaves the rest running.
 */
#include "ai/enemy/creeper.h"

#include "anim/animator.h"
#include "audio/audio_source.h"
#include "messages.h"
#include "nav/nav_mesh_agent.h"
#include "nav/navigation_service.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "scene/templates.h"

namespace pavouk {

void creeper::describe(TypeBuilder<creeper>& t) {
    t.field("wanderRadius", &creeper::wanderRadius)
        .field("wanderTimer", &creeper::wanderTimer)
        .field("hitpoints", &creeper::hitpoints)
        .field("spawnobject", &creeper::spawnobject)
        .field("target", &creeper::target)
        .field("agent", &creeper::agent)
        .field("walkspeed", &creeper::walkspeed)
        .field("runspeed", &creeper::runspeed)
        .field("timer", &creeper::timer)
        .field("animator", &creeper::animator)
        .field("player", &creeper::player)
        .field("viewangle", &creeper::viewangle)
        .field("viewdistance", &creeper::viewdistance)
        .field("attackdistance", &creeper::attackdistance)
        .field("myaudio", &creeper::myaudio)
        .field("hurtSounds", &creeper::hurtSounds)
        .field("oldhitpoints", &creeper::oldhitpoints)
        .operation(msg::Damage, &creeper::Damage)
        .operation("Attack", &creeper::Attack);
}

void creeper::onEnable() {
    agent = getComponent<NavMeshAgent>();
    animator = getComponent<Animator>();
    player = world().findWithTag("Player");
    myaudio = getComponent<AudioSource>();
    // Starting with a full timer makes the first update without the player in view pick a wander
    // target at once instead of after wanderTimer seconds.
    timer = wanderTimer;
    oldhitpoints = hitpoints;
    if (!agent && !warnedNoAgent_) {
        warnedNoAgent_ = true;
        world().log().warning("creeper on \"", object().name(), "\" has no NavMeshAgent; it never walks");
    }
    if (!animator && !warnedNoAnimator_) {
        warnedNoAnimator_ = true;
        world().log().warning("creeper on \"", object().name(), "\" has no Animator; it shows no animation");
    }
}

void creeper::setBool(std::string_view name, bool value) {
    if (Animator* a = animator.get()) a->setBool(name, value);
}

void creeper::update() {
    NavMeshAgent* nav = agent.get();
    const float dt = world().time().deltaTime;

    if (Animator* a = animator.get()) a->setFloat("speed", nav ? glm::length(nav->velocity()) : 0.0f);

    // "gethit" is up for exactly one frame after health changed, however many hits it took.
    if (hitpoints != oldhitpoints) {
        setBool("gethit", true);
        // Two hits of 20 between frames take 100 to 60 and give one reaction; this copy makes the
        // next frame find no difference and lower the flag.
        oldhitpoints = hitpoints;
    } else {
        setBool("gethit", false);
    }

    if (hitpoints <= 0) {
        die();
        return;
    }

    if (SceneObject* hero = player.get()) {
        const Vec3 position = transform().position();
        const Vec3 offset = hero->transform().position() - position;
        const float angle = angleBetween(offset, transform().forward());
        if (nav) {
            nav->speed = runspeed;
            nav->setDestination(hero->transform().position());
        }
        // Distances are compared squared, which saves a root: an attackdistance of 1.5 is met at
        // 2.25 or less, a viewdistance of 20 at 400 or less.
        const float squareDistance = glm::dot(offset, offset);
        if (angle < viewangle && squareDistance <= viewdistance * viewdistance) {
            if (squareDistance <= attackdistance * attackdistance) {
                // At 0.02 seconds a frame the step is 0.16 of the remaining turn, so the enemy
                // eases toward the player rather than snapping round.
                transform().setRotation(
                    slerp(transform().rotation(), lookRotation(offset, kUp), dt * kBiteTurnRate));
                setBool("attack", true);
            } else {
                setBool("attack", false);
            }
            // The wander timer stands still while the player is in view and goes on from its old
            // value afterwards.
            return;
        }
    }

    setBool("attack", false);
    timer += dt;
    if (nav) nav->speed = walkspeed;
    if (timer >= wanderTimer) wander();
}

void creeper::wander() {
    // Reset before the checks, so a failed attempt also waits a full wanderTimer before the next
    // one.
    timer = 0;
    NavMeshAgent* nav = agent.get();
    NavigationService* navigation = world().service<NavigationService>();
    if (!nav || !navigation) return;
    // A uniform point inside the sphere: cube samples outside the unit ball are drawn again.
    Random& random = world().random();
    Vec3 unit{0};
    for (int tries = 0; tries < 16; ++tries) {
        unit = Vec3(random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f));
        if (glm::dot(unit, unit) <= 1) break;
        // A rejected sample is cleared, so sixteen misses in a row leave the zero vector and the
        // wish falls on the enemy's own position.
        unit = Vec3(0);
    }
    const Vec3 wish = transform().position() + unit * wanderRadius;
    Vec3 onMesh;
    // No mesh near the wish: the enemy keeps heading where it was going and tries again later.
    if (navigation->findNearestPoint(wish, wanderRadius, onMesh, kAllNavAreas)) nav->setDestination(onMesh);
}

void creeper::die() {
    const Vec3 position = transform().position();
    const Quat rotation = transform().rotation();
    if (!spawnobject.empty()) {
        TemplateLibrary* templates = world().service<TemplateLibrary>();
        if (!templates || !templates->spawn(spawnobject, position, rotation))
            world().log().warning("creeper on \"", object().name(), "\": its spawnobject \"",
                                  spawnobject.path, "\" cannot be spawned");
    }
    if (PhysicsWorld* physics = world().service<PhysicsWorld>()) {
        physics->overlapSphere(position, kExplosionRadius, LayerMask::all(), overlaps_);
        for (Collider* c : overlaps_)
            if (RigidBody* body = c->object().getComponent<RigidBody>())
                body->addExplosionForce(kExplosionForce, position, kExplosionRadius, kExplosionUpwards);
    }
    world().destroy(object());
}

void creeper::Damage(float damage) {
    const AudioSource* source = myaudio.get();
    // The test uses the health before this hit, so the killing blow can still sound. A clip
    // already playing is left to finish; the damage counts either way.
    if (source && !source->isPlaying() && hitpoints >= 0) playHurtSound();
    hitpoints -= damage;
}

// Needs myaudio to be set, which Damage tests before it calls.
void creeper::playHurtSound() {
    const int n = static_cast<int>(hurtSounds.size());
    if (n < 2 && !warnedSounds_) {
        warnedSounds_ = true;
        world().log().warning(
            "creeper on \"", object().name(),
            "\" needs at least two hurtSounds, so that one hit never repeats the last sound");
    }
    if (n == 0) return;
    // Position 0 holds the clip played last and is never drawn.
    const int i = n < 2 ? 0 : world().random().range(1, n);
    const AssetRef chosen = hurtSounds[static_cast<std::size_t>(i)];
    AudioSource& source = *myaudio;
    source.clip = chosen;
    source.pitch = 0.9f + 0.1f * world().random().value();
    source.play();
    // Swaps the chosen clip to the front: from A, B, C a draw of 2 leaves C, B, A, and the next
    // draw is between B and A.
    hurtSounds[static_cast<std::size_t>(i)] = hurtSounds[0];
    hurtSounds[0] = chosen;
}

void creeper::Attack() {
    if (SceneObject* hero = player.get()) hero->sendMessageUpwards(msg::Damage, kBiteDamage);
}

}  // namespace pavouk
