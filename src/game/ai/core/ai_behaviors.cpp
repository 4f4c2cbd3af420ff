/*
 * Runs an enemy as a state machine: update lets the triggers, then the current state, decide what
 * happens, and the other methods serve movement, sight, animation and sound. awake prepares the
 * eye and the global triggers, start enters the initial state, and ChangeActiveState makes the
 * full switch with its end and init calls. The turning methods share lastKnownTarget,
 * targetRotationPoint and rotationSpeed: the calls with arguments record them, and the one without
 * arguments applies them from update. Distances to candidate targets are measured from thisPos,
 * which update refreshes before triggers and states run.
 */
#include "ai/core/ai_behaviors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ai/core/ai_messages.h"
#include "ai/core/ai_trace.h"
#include "ai/states/got_hit_state.h"
#include "audio/audio_source.h"
#include "nav/nav_mesh_agent.h"
#include "physics/physics_world.h"

namespace pavouk {

namespace {
constexpr std::uint64_t kFacingSightFrames = 3;
}  // namespace

void AIBehaviors::describe(TypeBuilder<AIBehaviors>& t) {
    t.base<AIComponent>()
        .field("isActive", &AIBehaviors::isActive)
        .field("isDefending", &AIBehaviors::isDefending)
        .field("damageMultiplier", &AIBehaviors::damageMultiplier)
        .field("navigationAgent", &AIBehaviors::navigationAgent)
        .field("useSightTransform", &AIBehaviors::useSightTransform)
        .field("sightTransform", &AIBehaviors::sightTransform)
        .field("initialState", &AIBehaviors::initialState)
        .field("states", &AIBehaviors::states)
        .field("triggers", &AIBehaviors::triggers)
        .field("objectFinder", &AIBehaviors::objectFinder)
        .field("raycastLayers", &AIBehaviors::raycastLayers)
        .field("useSightFalloff", &AIBehaviors::useSightFalloff)
        .field("sightFOV", &AIBehaviors::sightFOV)
        .field("sightDistance", &AIBehaviors::sightDistance)
        .field("eyePosition", &AIBehaviors::eyePosition)
        .field("keepAgentUpright", &AIBehaviors::keepAgentUpright)
        .field("health", &AIBehaviors::health)
        .field("maxHealth", &AIBehaviors::maxHealth)
        .field("animationCallbackComponent", &AIBehaviors::animationCallbackComponent)
        .field("animationCallbackMethodName", &AIBehaviors::animationCallbackMethodName)
        .field("animationStates", &AIBehaviors::animationStates)
        .field("rotationSpeed", &AIBehaviors::rotationSpeed);
}

// ---- creation, start, the frame ----

void AIBehaviors::awake() {
    thisTFM = &object();
    physics_ = world().service<PhysicsWorld>();  // owned by the world, which outlives its components
    if (!animationStates) animationStates = getComponent<AIAnimationStates>();
    if (!navigationAgent) navigationAgent = getComponent<NavMeshAgent>();
    if (!navigationAgent)
        world().log().warning("AI: \"", object().name(), "\" has no NavMeshAgent; it turns but never walks");
    animationMessage_ = animationCallbackMethodName.empty() ? Name() : Name(animationCallbackMethodName);
    for (std::size_t i = 0; i < states.size(); ++i)
        if (!states[i])
            world().log().warning("AI: \"", object().name(), "\": states[", static_cast<long long>(i),
                                  "] is not set");

    objectFinder.CacheTransforms(world(), CachePoint::OnCreation);
    initGlobalTriggers();
    // Without a supplied eye object, a child is made at eyePosition with no rotation of its own,
    // so it follows the enemy and looks along its forward. useSightTransform is cleared although
    // sightTransform is now set; the sight methods below go by sightTransform alone.
    if (!(useSightTransform && sightTransform)) {
        SceneObject& eye = world().createObject("Sight Transform", &object());
        eye.transform().setLocalRotation(Quat(1, 0, 0, 0));
        eye.transform().setLocalPosition(eyePosition);
        sightTransform = &eye;
        useSightTransform = false;
    }
    currentDestination = transform().position();
    isActive = true;
}

void AIBehaviors::start() {
    // Decided at start, not at creation: a spawner may still name its copy (the wave numbers its spiders).
    if (const AiTrace* trace = world().service<AiTrace>())
        tracing_ = object().name().find(trace->nameFilter) != std::string::npos;
    // The scene is complete by now: targets made after this machine (a player placed later in the
    // scene file) are found too, whatever the finder's cache point.
    objectFinder.CacheTransforms(world());
    if (!initialState) {
        world().log().warning("AI: \"", object().name(), "\" has no initialState; it stands idle");
        return;
    }
    ChangeActiveState(initialState.get());
}

void AIBehaviors::update() {
    if (!isActive || world().time().timeScale <= 0) return;
    BaseState* state = currentState.get();
    if (!state) return;
    objectFinder.CacheTransforms(world(), CachePoint::EveryFrame);
    if (state->RotatesTowardTarget()) RotateAgent();
    // One position serves the whole frame: GetClosestPlayer and GetClosestPlayerWithinSight
    // measure from it, so it must be set before the triggers and states that may call them.
    thisPos = transform().position();
    // A fired trigger does not end the loop, so when several fire in one frame the last one that
    // has a transitionState decides.
    for (const auto& t : triggers) {
        BaseTrigger* trigger = t.get();
        if (trigger && trigger->HandleEvaluate(*this) && trigger->transitionState)
            currentState = trigger->transitionState;  // the trigger's choice wins over switches made on entry
    }
    // Read again because a trigger may have changed the state. HandleReason returning false skips
    // the action for this frame; when it returns true, the action goes to whatever state is
    // current by then, as reasoning may itself switch.
    state = currentState.get();
    if (state && state->HandleReason(*this)) {
        if (BaseState* now = currentState.get()) now->HandleAction(*this);
    }
}

void AIBehaviors::initGlobalTriggers() {
    for (const auto& t : triggers)
        if (BaseTrigger* trigger = t.get()) trigger->HandleInit(*this, *this);
}

// ---- states ----

void AIBehaviors::ChangeActiveState(BaseState* newState) {
    // A null state leaves the current one running, so ChangeActiveStateByName with an unknown name
    // has no effect and logs nothing.
    if (!newState) return;
    objectFinder.CacheTransforms(world(), CachePoint::StateChanged);
    initGlobalTriggers();
    BaseState* previous = currentState.get();
    previousState = currentState;
    // The order matters: EndState runs while currentState still names the old state, InitState
    // once it names the new one. Switching to the state already active ends and initialises it
    // again, since nothing compares the two.
    if (previous) previous->EndState(*this);
    currentState = Ref<BaseState>(newState);
    if (tracing_)
        world().log().info("AI: \"", object().name(), "\" frame ",
                           static_cast<long long>(world().time().frameCount), " t=", world().time().time,
                           ": state \"", previous ? previous->name : std::string("-"), "\" -> \"",
                           newState->name, "\"");
    newState->InitState(*this);
    // Listeners are told after InitState, so if InitState itself switches state, that inner switch
    // is reported before this one.
    if (onStateChanged) onStateChanged(newState, previous);
}

void AIBehaviors::traceTrigger(const BaseTrigger& trigger) {
    const BaseState* target = trigger.transitionState.get();
    world().log().info("AI: \"", object().name(), "\" frame ",
                       static_cast<long long>(world().time().frameCount), " t=", world().time().time,
                       ": trigger ", trigger.type().name, " fired",
                       target ? " -> \"" + target->name + "\"" : std::string());
}

void AIBehaviors::ChangeActiveStateByName(std::string_view stateName) {
    ChangeActiveState(GetStateByName(stateName));
}

void AIBehaviors::ChangeActiveStateByIndex(int index) {
    BaseState* s = GetStateByIndex(index);
    if (!s) {
        world().log().warning("AI: \"", object().name(), "\": no state at index ", index);
        return;
    }
    ChangeActiveState(s);
}

BaseState* AIBehaviors::GetStateByName(std::string_view stateName) const {
    for (const auto& s : states)
        if (BaseState* state = s.get(); state && state->name == stateName) return state;
    return nullptr;
}

BaseState* AIBehaviors::GetStateByIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(states.size())) return nullptr;
    return states[static_cast<std::size_t>(index)].get();
}

BaseState* AIBehaviors::GetState(const TypeInfo& type) const {
    for (const auto& s : states)
        if (BaseState* state = s.get(); state && &state->type() == &type) return state;
    return nullptr;
}

std::vector<BaseState*> AIBehaviors::GetStates(const TypeInfo& type) const {
    std::vector<BaseState*> out;
    for (const auto& s : states)
        if (BaseState* state = s.get(); state && &state->type() == &type) out.push_back(state);
    return out;
}

// Changes the list alone. If the replaced state is the current one, it stays current until the
// next switch; an index outside the list is ignored.
void AIBehaviors::ReplaceStateAtIndex(BaseState& state, int index) {
    if (index < 0 || index >= static_cast<int>(states.size())) return;
    states[static_cast<std::size_t>(index)] = Ref<BaseState>(&state);
}

// ---- health ----

void AIBehaviors::GotHit(float damage) {
    // The enemy needs a GotHitState to be hurt: without one, or when CanGetHit refuses, health
    // stays as it is.
    GotHitState* gotHit = GetState<GotHitState>();
    if (!gotHit || !gotHit->CanGetHit(*this)) return;
    health -= damage * GetDamageMultiplier();
    // The cool-down limits the switch into the hit state, not the damage. With a multiplier of
    // 0.5, two accepted hits of 10 take 5 health each, even if the second falls inside the
    // cool-down and causes no switch.
    if (gotHit->CoolDownFinished()) ChangeActiveState(gotHit);
}

// ---- movement ----

void AIBehaviors::MoveAgent(SceneObject* target, float targetSpeed, float turnSpeed) {
    if (!target) return;
    // Records the target in lastKnownTarget, so later turns follow it as it moves. The overload
    // for a point leaves lastKnownTarget alone, and a target recorded earlier still overrides that
    // point in RotateAgent.
    RotateAgent(target, turnSpeed);
    MoveAgent(target->transform().position(), targetSpeed, turnSpeed, nullptr);
}

void AIBehaviors::MoveAgent(const Vec3& targetPoint, float targetSpeed, float turnSpeed,
                            SceneObject* rotationTargetOverride) {
    currentDestination = targetPoint;
    targetRotationPoint = targetPoint;
    rotationSpeed = turnSpeed;
    NavMeshAgent* agent = navigationAgent.get();
    if (agent && agent->enabled()) {
        const float currentSpeed = glm::length(agent->velocity());
        // Share of the wanted speed actually reached, which scales the turn below: moving at 2
        // with a target speed of 4 gives 0.5, and a standing agent gives 0 and is not turned here.
        // The test on targetSpeed avoids dividing by zero.
        const float fraction = targetSpeed > 0 ? std::clamp(currentSpeed / targetSpeed, 0.0f, 1.0f) : 0.0f;
        agent->speed = targetSpeed;
        // A state that faces its target is turned by the machine; a walking one faces where it walks
        // (with the agent turning it), or it would slide sideways along its path.
        const BaseState* state = currentState.get();
        agent->angularSpeed = state && state->RotatesTowardTarget() ? 0.0f : turnSpeed;
        if (agent->isOnNavMesh()) agent->setDestination(targetPoint);
        Vec3 direction{0};
        if (rotationTargetOverride) {
            const Vec3 d = rotationTargetOverride->transform().position() - transform().position();
            if (glm::dot(d, d) > 1e-12f) direction = glm::normalize(d);
        }
        if (keepAgentUpright) {
            direction.y = 0;
            if (glm::dot(direction, direction) > 1e-12f) direction = glm::normalize(direction) * currentSpeed;
        }
        const Vec3 turn = glm::cross(transform().forward(), direction) * world().time().deltaTime *
                          rotationSpeed * fraction;
        if (glm::dot(turn, turn) > 0) transform().rotate(turn, Space::Self);
    }
    if (externalMove) externalMove(targetPoint, targetSpeed, turnSpeed);
}

// Turns nothing itself: update applies these values through the overload without arguments, as
// long as the current state rotates toward its target.
void AIBehaviors::RotateAgent(SceneObject* target, float turnSpeed) {
    if (!target) return;
    targetRotationPoint = target->transform().position();
    rotationSpeed = turnSpeed;
    lastKnownTarget = target;
}

void AIBehaviors::RotateAgent() {
    Transform& t = transform();
    const Vec3 position = t.position();
    const Quat before = t.rotation();
    if (SceneObject* target = lastKnownTarget.get()) {
        const Vec3 targetPos = target->transform().position();
        // The sight line to the target is cast one frame in kFacingSightFrames (the enemies take
        // turns): a biting pack casts a third of the rays, and one that loses sight of its target
        // lets go of it at most two frames later.
        const auto frame = static_cast<std::uint64_t>(world().time().frameCount) + object().handle().index;
        // Adding the object's index spreads the casts: with index 4 the sum is divisible by 3 on
        // frames 2, 5 and 8, with index 5 on frames 1, 4 and 7. After a blocked cast
        // targetRotationPoint keeps the last position taken, so the enemy goes on turning to where
        // the target was.
        if (frame % kFacingSightFrames == 0 && LineBlocked(GetSightPosition(), targetPos, target, &object()))
            lastKnownTarget.reset();
        else
            targetRotationPoint = targetPos;
    }
    Vec3 flat = targetRotationPoint - position;
    flat.y = 0;
    if (glm::dot(flat, flat) < 1e-10f) return;  // standing on the point: no direction to face
    const Quat lookAt = lookRotation(glm::normalize(flat));
    NavMeshAgent* agent = navigationAgent.get();
    const bool agentTurned = agent && agent->updateRotation;
    if (agent) agent->updateRotation = false;
    const float dt = world().time().deltaTime;
    // One call turns by at most rotationSpeed times dt: 120 with a dt of 0.02 allows a step of
    // 2.4. A rotationSpeed of zero or less does not stop the turn but faces the point at once.
    t.setRotation(rotationSpeed > 0 && dt > 0 ? rotateTowards(before, lookAt, rotationSpeed * dt) : lookAt);
    if (agent) agent->updateRotation = agentTurned;
}

// ---- animation and sound ----

void AIBehaviors::PlayAnimation(AIAnimationState* record) {
    // The hook replaces the message path entirely and receives the record even when it is null;
    // the message path drops a null record.
    if (onPlayAnimation) {
        onPlayAnimation(record);
        return;
    }
    Component* receiver = animationCallbackComponent.get();
    if (!receiver || !record || animationMessage_.isNull()) return;
    AIAnimationState* payload = record;
    if (!sendToComponent(*receiver, animationMessage_, Arg(payload), !animationErrorLogged_))
        animationErrorLogged_ = true;
}

void AIBehaviors::PlayAudio() {
    const BaseState* state = currentState.get();
    if (!state || state->audioClip.empty()) return;
    AudioSource* source = getComponent<AudioSource>();
    if (!source) source = &object().addComponent<AudioSource>();
    source->loop = state->loopAudio;
    source->volume = state->audioVolume;
    // The random value from 0 to 1 is stretched to -1 to 1, so a pitch of 1 with a randomness of
    // 0.1 plays between 0.9 and 1.1.
    source->pitch = state->audioPitch + (2 * world().random().value() - 1) * state->audioPitchRandomness;
    source->clip = state->audioClip;
    source->play();
}

// ---- targets and sight ----

SceneObject* AIBehaviors::GetClosestPlayer(const std::vector<ObjectRef>& list, float* squareDistance) const {
    // Sight plays no part here. Starting from infinity, an empty list or one of destroyed objects
    // returns nullptr and reports an infinite square distance. Between equal distances the earlier
    // entry wins.
    float best = std::numeric_limits<float>::infinity();
    SceneObject* winner = nullptr;
    for (const ObjectRef& r : list) {
        SceneObject* o = r.get();
        if (!o) continue;
        const Vec3 d = o->transform().position() - thisPos;
        const float d2 = glm::dot(d, d);
        if (d2 < best) {
            best = d2;
            winner = o;
        }
    }
    if (squareDistance) *squareDistance = best;
    return winner;
}

SceneObject* AIBehaviors::GetClosestPlayerWithinSight(const std::vector<ObjectRef>& list,
                                                      float* squareDistance, bool includeSightFalloff,
                                                      SceneObject* sightTransformOverride) {
    SceneObject* eye = sightTransformOverride ? sightTransformOverride : sightTransform.get();
    const Vec3 eyeForward = GetSightDirection(eye);
    const Vec3 eyePos = GetSightPosition(eye);
    const float halfFov = sightFOV * 0.5f;
    SceneObject* best = nullptr;
    float bestD2 = std::numeric_limits<float>::infinity();
    for (const ObjectRef& r : list) {
        SceneObject* o = r.get();
        if (!o) continue;
        const Vec3 entryPos = o->transform().position();
        const Vec3 offset = entryPos - thisPos;
        const float d2 = glm::dot(offset, offset);
        if (d2 >= sightDistance * sightDistance) continue;
        if (best && d2 > bestD2) continue;
        const float angle = angleBetween(offset, eyeForward);
        if (angle >= halfFov) continue;
        // Objects near the edge of view are missed more often: at 30 off the axis with a half
        // angle of 60, the entry is skipped about half the time. The draw is made anew on each
        // call.
        if (useSightFalloff && includeSightFalloff && world().random().value() < angle / halfFov) continue;
        if (LineBlocked(eyePos, entryPos, o, &object())) continue;
        best = o;
        bestD2 = d2;
    }
    if (squareDistance) *squareDistance = bestD2;
    return best;
}

bool AIBehaviors::LineBlocked(const Vec3& from, const Vec3& to, const SceneObject* ignoreA,
                              const SceneObject* ignoreB) const {
    PhysicsWorld* physics = physics_;
    if (!physics) return false;
    RaycastHit hit;
    if (!physics->linecast(from, to, raycastLayers, hit)) return false;
    const SceneObject& hitObject = hit.object();
    // A hit on an ignored object or on something beneath it counts as a clear line, as colliders
    // may sit on child objects; otherwise a target's own body would hide it.
    for (const SceneObject* ignore : {ignoreA, ignoreB})
        if (ignore && (&hitObject == ignore || hitObject.isDescendantOf(*ignore))) return false;
    return true;
}

Vec3 AIBehaviors::GetSightPosition(SceneObject* sightTransformOverride) const {
    if (sightTransformOverride) return sightTransformOverride->transform().position();
    if (const SceneObject* eye = sightTransform.get()) return eye->transform().position();
    // Reached when the eye object is unset or destroyed; eyePosition is then added without the
    // enemy's rotation.
    return transform().position() + eyePosition;
}

Vec3 AIBehaviors::GetSightDirection(SceneObject* sightTransformOverride) const {
    if (sightTransformOverride) return sightTransformOverride->transform().forward();
    if (const SceneObject* eye = sightTransform.get()) return eye->transform().forward();
    return transform().forward();
}

}  // namespace pavouk
