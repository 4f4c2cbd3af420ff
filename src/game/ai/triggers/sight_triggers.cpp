/*
 * Answers two opposite questions: what the enemy can see, and whether the player can see the
 * enemy. The first group goes through the machine's sight test or casts rays from its eye to the
 * tagged objects. The view trigger instead projects points of a box around the enemy onto the main
 * camera's screen and casts rays from the camera to them. That box is measured at creation, at
 * Init or on each evaluation, as updateViewBounds says, and must be measured before Evaluate reads
 * it.
 */
#include "ai/triggers/sight_triggers.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ai/core/ai_behaviors.h"
#include "physics/physics_world.h"
#include "render/camera.h"
#include "render/renderer.h"

namespace pavouk {

// ---- LineOfSightTrigger ----

void LineOfSightTrigger::describe(TypeBuilder<LineOfSightTrigger>& t) {
    t.base<BaseTrigger>().field("sightTransformOverride", &LineOfSightTrigger::sightTransformOverride);
}

bool LineOfSightTrigger::Evaluate(AIBehaviors& fsm) {
    return fsm.GetClosestPlayerWithinSight(finder().GetTransforms(), nullptr, true,
                                           sightTransformOverride.get()) != nullptr;
}

// ---- NoPlayerInSightTrigger ----

void NoPlayerInSightTrigger::describe(TypeBuilder<NoPlayerInSightTrigger>& t) {
    t.base<BaseTrigger>()
        .field("triggerAfterTime", &NoPlayerInSightTrigger::triggerAfterTime)
        .field("triggerTime", &NoPlayerInSightTrigger::triggerTime)
        .field("timerStarted", &NoPlayerInSightTrigger::timerStarted);
}

bool NoPlayerInSightTrigger::Evaluate(AIBehaviors& fsm) {
    if (fsm.GetClosestPlayerWithinSight(finder().GetTransforms()) != nullptr) {
        // Dropping the flag makes the next miss compute a fresh triggerTime instead of using the
        // old one.
        timerStarted = false;
        return false;
    }
    const float now = world().time().time;
    // The first miss only arms the timer, so even a wait of 0 needs a later evaluation. Sight lost
    // at 10 s with a wait of 3 gives 13, and it fires on evaluations after that until something is
    // seen.
    if (timerStarted) return now > triggerTime;
    triggerTime = now + triggerAfterTime;
    timerStarted = true;
    return false;
}

// ---- IsObstructedFromPlayers ----

void IsObstructedFromPlayers::describe(TypeBuilder<IsObstructedFromPlayers>& t) {
    t.base<BaseTrigger>().field("maximumCheckDistance", &IsObstructedFromPlayers::maximumCheckDistance);
}

bool IsObstructedFromPlayers::Evaluate(AIBehaviors& fsm) {
    const Vec3 eye = fsm.GetSightPosition();
    const float sqrMax = maximumCheckDistance * maximumCheckDistance;
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    for (const ObjectRef& ref : finder().GetTransforms()) {
        const SceneObject* o = ref.get();
        if (!o) continue;
        const Vec3 offset = o->transform().position() - eye;
        const float sqrDistance = glm::dot(offset, offset);
        if (sqrDistance > sqrMax) continue;
        // The ray ends at the object's position, so things behind it do not count. One clear line
        // settles the answer as false.
        const float distance = std::sqrt(sqrDistance);
        // Without physics nothing can stand in the way.
        if (!physics || !physics->raycast(eye, offset, distance, fsm.raycastLayers)) return false;
    }
    return true;
}

// ---- InPlayerViewTrigger ----

void InPlayerViewTrigger::describe(TypeBuilder<InPlayerViewTrigger>& t) {
    t.base<BaseTrigger>().field("updateViewBounds", &InPlayerViewTrigger::updateViewBounds);
}

void InPlayerViewTrigger::CalculateViewBounds(const SceneObject& root) {
    bool any = false;
    Bounds box;
    for (const Renderer* r : root.getComponentsInChildren<Renderer>()) {
        const Bounds b = r->bounds();
        if (any) {
            box.encapsulate(b);
        } else {
            // Starting from the first renderer's box keeps the default value of Bounds out of the
            // result.
            box = b;
            any = true;
        }
    }
    if (!any) {
        viewBoundsCenter = Vec3(0);
        viewBoundsExtents = Vec3(0);
        return;
    }
    // The local centre lets the box follow the enemy without new measuring. Evaluate maps it back
    // through the enemy's transform, so the value fits only if root is the enemy. The extents stay
    // as measured and do not turn with it.
    viewBoundsCenter = root.transform().inverseTransformPoint(box.center());
    viewBoundsExtents = box.extents();
}

void InPlayerViewTrigger::awake() {
    BaseTrigger::awake();
    // The triggers usually sit on a child of the enemy; one on the enemy itself measures the enemy.
    if (updateViewBounds == CachePoint::OnCreation) {
        const SceneObject* parent = object().parent();
        CalculateViewBounds(parent ? *parent : object());
    }
}

void InPlayerViewTrigger::Init(AIBehaviors& fsm) {
    if (updateViewBounds == CachePoint::StateChanged) CalculateViewBounds(fsm.object());
    camera_ = Camera::main(world());
    if (!camera_)
        world().log().warning(
            "No main camera found, 'InPlayerViewTrigger' will not work without a main camera.");
}

bool InPlayerViewTrigger::Evaluate(AIBehaviors& fsm) {
    SceneObject& enemy = fsm.object();
    if (updateViewBounds == CachePoint::EveryFrame) CalculateViewBounds(enemy);
    // The main camera may appear after Init or be replaced, so an empty reference is looked up
    // again.
    if (!camera_) camera_ = Camera::main(world());
    const Camera* camera = camera_.get();
    if (!camera) return false;

    const Vec3 centre = enemy.transform().transformPoint(viewBoundsCenter);
    std::array<Vec3, 9> points;
    std::size_t count = 0;
    points[count++] = centre;
    const Vec3 e = viewBoundsExtents;
    // An almost sizeless box is tested by its centre alone: half-sizes of 0.01 give 0.0003 and
    // skip the corners, 0.02 give 0.0012 and add them.
    if (glm::dot(e, e) > 0.001f) {
        // With centre (0, 1, 0) and half-sizes (0.5, 1, 0.5), the sign (-1, 1, 1) gives the corner
        // (-0.5, 2, 0.5).
        for (const Vec3 sign : {Vec3(1, 1, 1), Vec3(-1, 1, 1), Vec3(1, -1, 1), Vec3(-1, -1, 1),
                                Vec3(1, 1, -1), Vec3(-1, 1, -1), Vec3(1, -1, -1), Vec3(-1, -1, -1)})
            points[count++] = centre + sign * e;
    }

    PhysicsWorld* physics = world().service<PhysicsWorld>();
    const Vec3 eye = camera->transform().position();
    const float width = static_cast<float>(camera->screenWidth());
    const float height = static_cast<float>(camera->screenHeight());
    for (std::size_t i = 0; i < count; ++i) {
        const Vec3 screen = camera->worldToScreenPoint(points[i]);
        // Depth is checked too, since a point behind the camera can still project inside the
        // screen rectangle.
        if (screen.z <= 0 || screen.x <= 0 || screen.x >= width || screen.y <= 0 || screen.y >= height)
            continue;
        // Only what stands between the camera and the point can hide it: a ray running on to the far
        // plane would let a wall behind an enemy without a collider hide the enemy.
        const Vec3 toPoint = points[i] - eye;
        const float reach = std::min(glm::length(toPoint), camera->farClipPlane);
        RaycastHit hit;
        if (!physics || !physics->raycast(eye, toPoint, reach, fsm.raycastLayers, hit)) return true;
        // Striking the enemy or one of its children means the player sees its surface, so that is
        // not cover. Any other hit hides just this point and the loop tries the next.
        const SceneObject& struck = hit.object();
        if (&struck == &enemy || struck.isDescendantOf(enemy)) return true;
    }
    return false;
}

}  // namespace pavouk
