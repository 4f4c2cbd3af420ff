/*
 * Gathers a fresh snapshot of the level from the live scene, which the bot's decision code then
 * reads instead of the scene itself. lookAtLevel settles the player first, because the eye
 * position and the player object it finds feed every sight test that follows. Spiders come next,
 * each given an aim point by bodyCentre and tested with canSee, then boxes and ladders. Nothing is
 * kept between calls, and the raw pointers in the result refer to live scene objects.
 */
#include "bot/bot_view.h"

#include "ai/core/ai_behaviors.h"
#include "ai/core/base_state.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "player/ammo.h"
#include "player/arscript.h"
#include "player/gameover.h"
#include "player/hpscript.h"
#include "player/ladder.h"
#include "player/playercontroller.h"
#include "render/camera.h"
#include "weapons/weapon_selector.h"

namespace pavouk {
namespace {

/// How far the bot looks for spiders it can see.
constexpr float kSightRange = 80;

// Climbs the parent chain from `o`, so `root` itself and anything below it count as inside. A null
// `o` gives false.
bool within(const SceneObject* o, const SceneObject& root) {
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

// The rigid body's object is preferred, so a hit on a child collider is reported as the body that
// owns it. Null if the hit names neither.
const SceneObject* hitObject(const RaycastHit& hit) {
    if (hit.rigidbody) return &hit.rigidbody->object();
    return hit.collider ? &hit.collider->object() : nullptr;
}

// An unset reference counts as inactive, which lets callers pass panels that were not assigned.
bool active(const ObjectRef& ref) {
    return ref && ref->activeInHierarchy();
}

/// The middle of a spider's body: its solid colliders' bounds, else a little above its feet.
Vec3 bodyCentre(const SceneObject& spider) {
    bool any = false;
    Bounds all;
    for (const Collider* c : spider.getComponentsInChildren<Collider>()) {
        if (c->isTrigger || !c->enabled()) continue;
        const Bounds b = c->bounds();
        // The first box is taken whole, so the default value of `all` stays out of the union. The
        // result is the centre of the union, not the mean of the centres: boxes spanning y 0 to 1
        // and 1 to 3 give 1.5, not 1.25.
        if (!any) {
            all = b;
            any = true;
        } else {
            all.min = glm::min(all.min, b.min);
            all.max = glm::max(all.max, b.max);
        }
    }
    return any ? all.center() : spider.transform().position() + Vec3(0, 0.5f, 0);
}

}  // namespace

bool canSee(World& world, const SceneObject& player, const Vec3& eye, const Vec3& target,
            const SceneObject& body) {
    PhysicsWorld* physics = world.service<PhysicsWorld>();
    // Without physics nothing can block the view, so everything counts as seen.
    if (!physics) return true;
    Vec3 from = eye;
    const Vec3 dir = glm::normalize(target - eye);
    // The ray starts inside the player's own body; step past it (and past its weapons).
    for (int i = 0; i < 4; ++i) {
        RaycastHit hit;
        // Only `from` moves between passes; the end stays at `target`, so a clear line on a later
        // pass still means the whole remaining way is free.
        if (!physics->linecast(from, target, LayerMask::all(), hit)) return true;
        const SceneObject* o = hitObject(hit);
        // Any part of the spider will do, so a leg in front of the aim point counts as seeing it.
        // Whatever belongs to neither the spider nor the player blocks the view.
        if (within(o, body)) return true;
        if (!within(o, player)) return false;
        from = hit.point + dir * 0.05f;
    }
    // All four casts ended on the player's own colliders; the target is taken as hidden.
    return false;
}

std::optional<LevelView> lookAtLevel(World& world) {
    SceneObject* player = world.findWithTag("Player");
    if (!player) {
        // Dead: the body is gone, the defeat panel comes up a little later.
        for (const GameOver* over : world.findObjectsOfType<GameOver>()) {
            LevelView v;
            v.defeated = active(over->prohra);
            return v;
        }
        return std::nullopt;
    }
    LevelView v;
    v.player = player;
    v.controls = player->getComponent<playercontroller>();
    v.weapons = player->getComponent<weaponselector>();
    // The controls are required, while a missing weapon selector only leaves the ammunition
    // readouts at zero.
    if (!v.controls) return std::nullopt;
    v.feet = player->transform().position();
    const SceneObject* camera = v.controls->mycamera.get();
    // The eye falls back in steps: the controls' own camera, the world's main camera, then a point
    // 1.75 above the feet looking along the body's forward.
    if (!camera) {
        if (Camera* main = Camera::main(world)) camera = &main->object();
    }
    v.eye = camera ? camera->transform().position() : v.feet + Vec3(0, 1.75f, 0);
    v.look = camera ? camera->transform().forward() : player->transform().forward();
    v.onLadder = v.controls->climbladder;
    v.health = v.controls->hitpoints;
    v.armour = v.controls->ARpoints;
    // At least 1, so a share of the full health, such as the low-health limit in Bot::fight, stays
    // above zero.
    v.maxHealth = std::max(1.0f, v.controls->maxhitpoints);
    if (v.weapons) {
        v.magazine = v.weapons->currentammo;
        v.reserve = v.weapons->totalammo;
        v.weapon = v.weapons->currentWeapon;
    }
    const auto& panels = v.controls->pauzeObj;
    // The panels are told apart by position in the list, 0 for pause and 3 for completion, so
    // reordering that list changes what is read here. The size checks cover shorter lists.
    v.paused = !panels.empty() && active(panels[0]);
    v.complete = panels.size() > 3 && active(panels[3]);
    if (SceneObject* parent = player->parent())
        if (const GameOver* over = parent->getComponent<GameOver>()) v.defeated = active(over->prohra);

    // Far spiders are switched off until the player comes near (their distance activators): they are
    // still there to hunt, so inactive ones count too.
    std::vector<AIBehaviors*> spiders;
    world.forEachObject([&](SceneObject& o) {
        if (AIBehaviors* ai = o.getComponent<AIBehaviors>()) spiders.push_back(ai);
    });
    for (AIBehaviors* ai : spiders) {
        SpiderSeen s;
        SceneObject& o = ai->object();
        s.object = o.handle();
        s.position = o.transform().position();
        s.health = ai->health;
        const BaseState* state = ai->current();
        // Both conditions are needed: a spider in its "Dead" state is out even with health left.
        // Without a current state, health alone decides.
        s.alive = ai->health > 0 && !(state && state->name == "Dead");
        s.aim = bodyCentre(o);
        s.distance = glm::length(s.aim - v.eye);
        // The cheap tests come first, so rays are cast only for live, active spiders nearer than
        // kSightRange. The distance runs from the eye to the aim point, not between the feet.
        s.visible = s.alive && o.activeInHierarchy() && s.distance < kSightRange &&
                    canSee(world, *player, v.eye, s.aim, o);
        v.spiders.push_back(s);
    }
    for (Ammo* a : world.findObjectsOfType<Ammo>())
        v.boxes.push_back({BoxSeen::Kind::Ammo, a->object().transform().position()});
    for (HPScript* h : world.findObjectsOfType<HPScript>())
        v.boxes.push_back({BoxSeen::Kind::Health, h->object().transform().position()});
    for (ARScript* a : world.findObjectsOfType<ARScript>())
        v.boxes.push_back({BoxSeen::Kind::Armour, a->object().transform().position()});
    for (const Ladder* l : world.findObjectsOfType<Ladder>()) {
        const SceneObject* top = l->ladderTop.get();
        const SceneObject* bottom = l->ladderBottom.get();
        // A ladder needs both ends of its climbing line to be usable.
        if (!top || !bottom || !l->enabled() || !l->object().activeInHierarchy()) continue;
        LadderSeen seen;
        seen.object = l->object().handle();
        seen.foot = bottom->transform().position();
        seen.top = top->transform().position();
        // The way a climber is turned on it: against the volume's forward axis.
        const Vec3 back = l->transform().forward();
        // The top must be strictly higher than the foot, and the forward axis needs a level part,
        // or the normalize below would divide by zero.
        if (!(seen.top.y > seen.foot.y) || glm::length(Vec2(back.x, back.z)) < 1e-3f) continue;
        // Flattened before it is reversed: a forward of (0, 0.6, 0.8) gives a face of (0, 0, -1).
        seen.face = -glm::normalize(Vec3(back.x, 0, back.z));
        v.ladders.push_back(seen);
    }
    return v;
}

}  // namespace pavouk
