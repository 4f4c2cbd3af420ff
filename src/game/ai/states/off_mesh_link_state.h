#pragma once
// Crossing a navigation link by a scripted jump: the agent is switched off, the enemy rises along a
// parabola to a metre above the higher end and falls onto the far side, moving evenly across
// meanwhile; then the state goes on to `transitionState` and the agent is switched back on.

#include <string>
#include <string_view>

#include "ai/core/base_state.h"

namespace pavouk {

class NavMeshAgent;

class OffMeshLinkState : public BaseState {
public:
    static constexpr std::string_view kTypeName = "OffMeshLinkState";
    static void describe(TypeBuilder<OffMeshLinkState>& t);

    /// Seconds from entry to the jump.
    float jumpDelay = 0;
    /// Game time at which the jump starts.
    float jumpTime = 0;
    /// Rise from the start to the top of the jump, metres, and its seconds.
    float jumpHeight = 0;
    float jumpDuration = 0;
    /// Drop from the top to the landing, metres, and its seconds.
    float fallDistance = 0;
    float fallDuration = 0;
    bool hasLinkData = false;
    bool isJumping = false;
    Vec3 startPosition{0};
    /// Where the jump lands: the link's end, carried on by how far from its start the enemy stood.
    Vec3 endPosition{0};
    /// Where the machine goes after landing (or at once without an agent on a link).
    Ref<BaseState> transitionState;

    /// Run-time: the enemy's object, its agent and whether the agent was on before the jump.
    ObjectRef jumper;
    Ref<NavMeshAgent> navMeshAgent;
    bool agentWasEnabled = true;

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Off Mesh Link"; }

    void Init(AIBehaviors& fsm) override;
    bool Reason(AIBehaviors& fsm) override;
    void Action(AIBehaviors& fsm) override;
    void StateEnded(AIBehaviors& fsm) override;

private:
    Routine jump();
    Ref<AIBehaviors> machine_;
    RoutineId jumpRoutine_ = 0;
    bool agentSwitchedOff_ = false;
    bool warned_ = false;
};

}  // namespace pavouk
