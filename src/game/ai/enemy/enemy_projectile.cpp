/*
 * Moves a shot by casting along the stretch it will cover this frame, then either ends it on a hit
 * or sets it down at the far end. Launch supplies damage and shooter, and start schedules the
 * removal after lifetime. update uses the shooter to tell colliders to fly through from real
 * targets, and spent_ stops it once a hit has been dealt.
 */
#include "ai/enemy/enemy_projectile.h"

#include "ai/core/ai_behaviors.h"
#include "messages.h"
#include "physics/collider.h"
#include "physics/physics_world.h"

namespace pavouk {

namespace {
/// How many of the shooter's own colliders one frame's path may cross before the search gives up.
constexpr int kMaxPassThroughs = 8;
/// How far past a collider that is flown through the next cast starts.
constexpr float kPassThroughStep = 1e-3f;

// A null owner matches nothing, so a shot with no shooter flies through its own colliders only.
bool belongsTo(const SceneObject& part, const SceneObject* owner) {
    return owner && (&part == owner || part.isDescendantOf(*owner));
}
}  // namespace

void EnemyProjectile::describe(TypeBuilder<EnemyProjectile>& t) {
    t.field("speed", &EnemyProjectile::speed)
        .field("lifetime", &EnemyProjectile::lifetime)
        .field("damage", &EnemyProjectile::damage)
        .field("hitLayers", &EnemyProjectile::hitLayers)
        .field("shooter", &EnemyProjectile::shooter);
}

void EnemyProjectile::Launch(const AttackData& attack) {
    damage = attack.damage();
    shooter = attack.fsm ? ObjectRef(&attack.fsm->object()) : ObjectRef();
}

void EnemyProjectile::start() {
    world().destroy(object(), lifetime);
}

void EnemyProjectile::update() {
    if (spent_) return;
    Transform& t = transform();
    const Vec3 direction = t.forward();
    float remaining = speed * world().time().deltaTime;
    if (remaining <= 0) return;
    const Vec3 start = t.position();

    PhysicsWorld* physics = world().service<PhysicsWorld>();
    if (!physics) {
        if (!warnedPhysics_)
            world().log().warning("EnemyProjectile on \"", object().name(),
                                  "\": the world has no physics; the shot hits nothing");
        warnedPhysics_ = true;
        t.setPosition(start + direction * remaining);
        return;
    }

    const SceneObject* own = &object();
    const SceneObject* enemy = shooter.get();
    Vec3 origin = start;
    RaycastHit hit;
    for (int i = 0; i <= kMaxPassThroughs && remaining > 0; ++i) {
        if (!physics->raycast(origin, direction, remaining, hitLayers, hit)) break;
        const SceneObject& touched = hit.collider->object();
        if (!belongsTo(touched, own) && !belongsTo(touched, enemy) && !belongsTo(hit.object(), enemy)) {
            // Set before the message and the removal, so a further update cannot deal the damage
            // twice.
            spent_ = true;
            t.setPosition(hit.point);
            hit.object().sendMessageUpwards(msg::Damage, damage);
            world().destroy(object());
            return;
        }
        // With 0.4 left and an own collider at 0.1, the next cast starts 0.101 along with 0.299
        // left; without the small step it could meet the same surface again.
        const float advance = hit.distance + kPassThroughStep;
        origin += direction * advance;
        remaining -= advance;
    }
    // Measured from start rather than origin, so the steps past own colliders do not change the
    // distance flown.
    t.setPosition(start + direction * (speed * world().time().deltaTime));
}

}  // namespace pavouk
