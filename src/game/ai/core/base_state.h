#pragma once
// The base of every state of the enemy state machine. The machine (AIBehaviors) drives a state: it
// enters it (InitState), asks each frame whether it stays (HandleReason: its triggers, then Reason)
// and lets it act (HandleAction), and ends it (EndState). States have no per-frame hook of their own.

#include <string>
#include <string_view>
#include <vector>

#include "ai/core/ai_animation_state.h"
#include "ai/core/ai_component.h"
#include "ai/core/tagged_object_finder.h"

namespace pavouk {

class AIBehaviors;
class BaseTrigger;

class BaseState : public AIComponent {
public:
    static constexpr std::string_view kTypeName = "BaseState";
    static void describe(TypeBuilder<BaseState>& t);

    /// Editor switch; the patrol state skips sorting its points at creation when false.
    bool isEnabled = true;
    /// The identity the game compares: "Idle", "Patrol", "Seek", "Attack", "Dead".
    std::string name;
    /// Evaluated in this order while this state is current.
    std::vector<Ref<BaseTrigger>> triggers;
    /// True while the state uses its own finder (custom tags).
    bool ownsObjectFinder = false;
    TaggedObjectFinder objectFinder;
    float movementSpeed = 1;
    /// Degrees per second.
    float rotationSpeed = 360;
    float lastActionTime = 0;
    float deltaTime = 0;
    /// Editor aid; not read.
    Ref<AIAnimationStates> animationStatesComponent;
    /// One is chosen at random on entry; attack states use entry 0 as their attack animation.
    std::vector<Ref<AIAnimationState>> animationStates{Ref<AIAnimationState>()};
    AssetRef audioClip;
    float audioVolume = 1;
    float audioPitch = 1;
    float audioPitchRandomness = 0;
    bool loopAudio = false;

    [[nodiscard]] virtual std::string ToString() const { return name; }

    // ---- what every concrete state supplies ----
    virtual void Init(AIBehaviors& fsm) = 0;
    /// True: stay and act this frame. False: the state switched away itself.
    virtual bool Reason(AIBehaviors& fsm) = 0;
    virtual void Action(AIBehaviors& fsm) = 0;
    virtual void StateEnded(AIBehaviors& fsm) = 0;

    // ---- overridable steps ----
    virtual TaggedObjectFinder CreateObjectFinder() { return {}; }
    /// Entry: timing, finder, triggers, Init, a random animation.
    virtual void InitState(AIBehaviors& fsm);
    /// The action with its frame timing.
    virtual void HandleAction(AIBehaviors& fsm);
    /// Where a moving state heads this frame; the base: where the enemy stands.
    virtual Vec3 GetNextMovement(AIBehaviors& fsm);
    /// True: the machine turns the enemy toward its turn target every frame.
    [[nodiscard]] virtual bool RotatesTowardTarget() const { return false; }

    // ---- driven by the machine ----
    void InitObjectFinder(AIBehaviors& fsm);
    void InitTriggers(AIBehaviors& fsm);
    void EndState(AIBehaviors& fsm);
    /// The triggers, then Reason. False: no action this frame.
    bool HandleReason(AIBehaviors& fsm);
    /// True when a trigger fired (it has made its transition).
    bool CheckTriggers(AIBehaviors& fsm);
    void CalculateDeltaTime();
    void PlayRandomAnimation(AIBehaviors& fsm);

    TaggedObjectFinder& ownFinder() override { return objectFinder; }

    /// Creation: the finder's at-creation refresh. States that override it call this first.
    void awake() override;
};

}  // namespace pavouk
