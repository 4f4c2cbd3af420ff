#pragma once
// The enemy state machine: a component on the enemy's object that owns its states and global
// triggers, its health and sight, and the bridges to its navigation agent, audio source and
// animation. Every frame it refreshes its finder, turns the enemy, runs the global triggers and then
// the current state (its triggers, Reason, Action).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ai/core/ai_animation_state.h"
#include "ai/core/ai_component.h"
#include "ai/core/base_state.h"
#include "ai/core/base_trigger.h"
#include "ai/core/tagged_object_finder.h"
#include "core/name.h"

namespace pavouk {

class NavMeshAgent;
class AudioSource;
class PhysicsWorld;

class AIBehaviors : public AIComponent {
public:
    static constexpr std::string_view kTypeName = "AIBehaviors";
    static void describe(TypeBuilder<AIBehaviors>& t);

    /// False: the per-frame cycle does nothing.
    bool isActive = true;
    /// Set while a defending state runs; nothing in the game reads it.
    bool isDefending = false;
    float damageMultiplier = 1;
    /// The enemy's own object.
    ObjectRef thisTFM;
    /// The enemy's position, captured once per frame before the global triggers.
    Vec3 thisPos{0};
    Ref<NavMeshAgent> navigationAgent;
    bool useSightTransform = false;
    /// The eye: sight lines start at its position along its forward axis.
    ObjectRef sightTransform;
    Ref<BaseState> initialState;
    Ref<BaseState> currentState;
    Ref<BaseState> previousState;
    /// All states in editor order; searches return the first match in this order.
    std::vector<Ref<BaseState>> states;
    /// Global triggers, evaluated every frame in this order.
    std::vector<Ref<BaseTrigger>> triggers;
    TaggedObjectFinder objectFinder;
    LayerMask raycastLayers = LayerMask::all();
    bool useSightFalloff = true;
    /// Full field of view, degrees.
    float sightFOV = 180;
    float sightDistance = 50;
    Vec3 eyePosition{0, 1.5f, 0};
    bool keepAgentUpright = true;
    float health = 100;
    float maxHealth = 100;
    /// Receiver of animation requests (an animation bridge).
    Ref<Component> animationCallbackComponent;
    /// The message that carries a request to it ("OnAnimationState").
    std::string animationCallbackMethodName;
    Ref<AIAnimationStates> animationStates;
    /// Optional listeners; the game sets none.
    std::function<void(BaseState* newState, BaseState* previous)> onStateChanged;
    std::function<void(AIAnimationState* record)> onPlayAnimation;
    std::function<void(const Vec3& target, float speed, float turnSpeed)> externalMove;
    Vec3 currentDestination{0};
    ObjectRef lastKnownTarget;
    Vec3 targetRotationPoint{0};
    /// Degrees per second of the per-frame turn.
    float rotationSpeed = 0;

    virtual TaggedObjectFinder CreateObjectFinder() { return {}; }
    virtual void SetDamageMultiplier(float multiplier) { damageMultiplier = multiplier; }
    [[nodiscard]] virtual float GetDamageMultiplier() const { return damageMultiplier; }
    /// The per-frame turn toward `targetRotationPoint` (or the remembered target while in view).
    virtual void RotateAgent();

    // ---- states ----
    void ChangeActiveState(BaseState* newState);
    void ChangeActiveStateByName(std::string_view stateName);
    void ChangeActiveStateByIndex(int index);
    [[nodiscard]] BaseState* GetStateByName(std::string_view stateName) const;
    [[nodiscard]] BaseState* GetStateByIndex(int index) const;
    /// The first state that is a T or derived from it.
    template <class T>
    [[nodiscard]] T* GetState() const;
    template <class T>
    [[nodiscard]] std::vector<T*> GetStates() const;
    /// The first state whose type is exactly `type`.
    [[nodiscard]] BaseState* GetState(const TypeInfo& type) const;
    [[nodiscard]] std::vector<BaseState*> GetStates(const TypeInfo& type) const;
    [[nodiscard]] const std::vector<Ref<BaseState>>& GetAllStates() const { return states; }
    void ReplaceAllStates(std::vector<Ref<BaseState>> newStates) { states = std::move(newStates); }
    void ReplaceStateAtIndex(BaseState& state, int index);
    [[nodiscard]] int stateCount() const { return static_cast<int>(states.size()); }
    [[nodiscard]] BaseState* current() const { return currentState.get(); }

    void SetActive(bool active) { isActive = active; }

    // ---- health ----
    /// Damage intake through the got-hit state (no got-hit state: nothing happens).
    void GotHit(float damage);
    [[nodiscard]] float GetHealthValue() const { return health; }
    void SetHealthValue(float value) { health = value; }
    void AddHealthValue(float value) { health += value; }
    void SubtractHealthValue(float value) { health -= value; }

    // ---- movement ----
    /// Move toward an object and keep turning toward it.
    void MoveAgent(SceneObject* target, float targetSpeed, float turnSpeed);
    /// Move toward a point, optionally turning toward another object while moving.
    void MoveAgent(const Vec3& targetPoint, float targetSpeed, float turnSpeed,
                   SceneObject* rotationTargetOverride);
    /// Remember `target` as the turn target.
    void RotateAgent(SceneObject* target, float turnSpeed);

    // ---- animation and sound ----
    void PlayAnimation(AIAnimationState* record);
    /// Plays the current state's sound on the enemy's audio source (one is added when missing).
    void PlayAudio();

    // ---- targets and sight ----
    SceneObject* GetClosestPlayer(const std::vector<ObjectRef>& list, float* squareDistance = nullptr) const;
    SceneObject* GetClosestPlayerWithinSight(const std::vector<ObjectRef>& list,
                                             float* squareDistance = nullptr,
                                             bool includeSightFalloff = false,
                                             SceneObject* sightTransformOverride = nullptr);
    [[nodiscard]] Vec3 GetSightPosition(SceneObject* sightTransformOverride = nullptr) const;
    [[nodiscard]] Vec3 GetSightDirection(SceneObject* sightTransformOverride = nullptr) const;
    /// Whether the line from `from` to `to` is blocked by something other than `ignoreA`, `ignoreB`
    /// and their children (they may be null).
    [[nodiscard]] bool LineBlocked(const Vec3& from, const Vec3& to, const SceneObject* ignoreA,
                                   const SceneObject* ignoreB) const;

    TaggedObjectFinder& ownFinder() override { return objectFinder; }

    /// Whether --ai-trace picked this enemy: state changes and firing triggers are logged.
    [[nodiscard]] bool tracing() const { return tracing_; }
    void traceTrigger(const BaseTrigger& trigger);

    void awake() override;
    void start() override;
    void update() override;

private:
    void initGlobalTriggers();
    bool tracing_ = false;
    bool animationErrorLogged_ = false;
    PhysicsWorld* physics_ = nullptr;  // the sight lines' physics, looked up once
    Name animationMessage_;
};

template <class T>
T* AIBehaviors::GetState() const {
    for (const auto& s : states)
        if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> AIBehaviors::GetStates() const {
    std::vector<T*> out;
    for (const auto& s : states)
        if (auto* t = dynamic_cast<T*>(s.get())) out.push_back(t);
    return out;
}

}  // namespace pavouk
