/*
 * Carries an enemy across a navigation link by moving its transform directly while the agent is
 * off. Init clears the run data and sets the start time; Reason reads the link once, works out the
 * landing point and switches the agent off; Action starts the jump routine when the delay is over.
 * The routine moves the enemy frame by frame and then asks the machine for the next state, while
 * StateEnded stops an unfinished jump and restores the agent.
 */
#include "ai/states/off_mesh_link_state.h"

#include <algorithm>
#include <cmath>

#include "ai/core/ai_behaviors.h"
#include "ai/states/state_helpers.h"
#include "nav/nav_mesh_agent.h"
#include "physics/physics_world.h"

namespace pavouk {

void OffMeshLinkState::describe(TypeBuilder<OffMeshLinkState>& t) {
    t.base<BaseState>()
        .field("jumpDelay", &OffMeshLinkState::jumpDelay)
        .field("jumpTime", &OffMeshLinkState::jumpTime)
        .field("jumpHeight", &OffMeshLinkState::jumpHeight)
        .field("jumpDuration", &OffMeshLinkState::jumpDuration)
        .field("fallDistance", &OffMeshLinkState::fallDistance)
        .field("fallDuration", &OffMeshLinkState::fallDuration)
        .field("hasLinkData", &OffMeshLinkState::hasLinkData)
        .field("isJumping", &OffMeshLinkState::isJumping)
        .field("startPosition", &OffMeshLinkState::startPosition)
        .field("endPosition", &OffMeshLinkState::endPosition)
        .field("transitionState", &OffMeshLinkState::transitionState);
}

void OffMeshLinkState::Init(AIBehaviors& fsm) {
    jumper = &ai_states::enemyObject(fsm);
    machine_ = &fsm;
    // An agent already set is kept; otherwise the machine's own comes before the component on the
    // enemy. If neither exists, Reason leaves the state.
    if (!navMeshAgent)
        navMeshAgent = fsm.navigationAgent ? fsm.navigationAgent
                                           : Ref<NavMeshAgent>(jumper->getComponent<NavMeshAgent>());
    hasLinkData = false;
    isJumping = false;
    agentSwitchedOff_ = false;
    jumpTime = world().time().time + jumpDelay;
}

bool OffMeshLinkState::Reason(AIBehaviors& fsm) {
    NavMeshAgent* agent = navMeshAgent.get();
    if (!agent) {
        fsm.ChangeActiveState(transitionState.get());
        return false;
    }
    if (!hasLinkData) {
        const OffMeshLinkData link = agent->currentOffMeshLinkData();
        if (!link.valid) {
            // Entered away from a link: there is nothing to jump across.
            if (!warned_)
                world().log().warning("AI: OffMeshLinkState \"", name, "\" on \"", jumper->name(),
                                      "\": the agent is on no link; nothing to jump across");
            warned_ = true;
            fsm.ChangeActiveState(transitionState.get());
            return false;
        }
        startPosition = jumper->transform().position();
        const float along = glm::length(startPosition - link.startPos);
        // Carried on level: along a link that climbs or drops, the full direction would land the
        // enemy in the air above the far side or under its ground.
        Vec3 across = link.endPos - link.startPos;
        across.y = 0;
        // For a link from (0,0,0) to (4,2,0) and an enemy at (-0.5,0,0), the level direction is
        // (1,0,0) and the landing point (4.5,2,0).
        endPosition = link.endPos + normalizeOrZero(across) * along;
        hasLinkData = true;
        // Noted before switching off, so that an agent that was already off stays off after the
        // jump.
        agentWasEnabled = agent->enabled();
        agent->setEnabled(false);
        agentSwitchedOff_ = true;
    }
    return true;
}

void OffMeshLinkState::Action(AIBehaviors& fsm) {
    (void)fsm;
    if (isJumping || !hasLinkData || !(world().time().time > jumpTime)) return;
    isJumping = true;
    jumpRoutine_ = startRoutine(jump());
}

Routine OffMeshLinkState::jump() {
    const PhysicsWorld* physics = world().service<PhysicsWorld>();
    float g = physics ? std::abs(physics->gravity().y) : 9.81f;
    if (!(g > 0)) g = 9.81f;  // no gravity to fall by: the usual one
    // One metre above the higher end keeps both height differences at 1 or more, so neither
    // duration is zero. From height 0 to height 3 the peak is 4, the rise 4 and the fall 1.
    const float peak = std::max(startPosition.y, endPosition.y) + 1;
    jumpHeight = peak - startPosition.y;
    jumpDuration = std::sqrt(std::abs(jumpHeight / g));
    fallDistance = peak - endPosition.y;
    fallDuration = std::sqrt(std::abs(fallDistance / g));
    if (SceneObject* o = jumper.get()) o->transform().setPosition(startPosition);

    // The crossing spans the rise and the fall; the height rises slowing toward the top, then falls
    // speeding up.
    const float total = jumpDuration + fallDuration;
    float elapsed = 0;
    while (elapsed < total) {
        co_await nextFrame();
        // Looked up again after each wait, because the object may have been destroyed in between.
        SceneObject* o = jumper.get();
        if (!o) co_return;
        elapsed += world().time().deltaTime;
        Vec3 p = lerp(startPosition, endPosition, std::min(elapsed / total, 1.0f));
        // In the rise `s` runs from 1 to 0, so half its time already gives three quarters of the
        // height; in the fall it runs from 0 to 1, and half the time loses one quarter.
        if (elapsed < jumpDuration) {
            const float s = 1 - elapsed / jumpDuration;
            p.y = startPosition.y + jumpHeight * (1 - s * s);
        } else {
            const float s = fallDuration > 0 ? std::min((elapsed - jumpDuration) / fallDuration, 1.0f) : 1.0f;
            p.y = peak - fallDistance * s * s;
        }
        o->transform().setPosition(p);
    }
    if (SceneObject* o = jumper.get()) o->transform().setPosition(endPosition);
    isJumping = false;
    // Cleared before the change of state, so that StateEnded does not try to stop the routine that
    // is still running this code.
    jumpRoutine_ = 0;
    if (AIBehaviors* fsm = machine_.get()) fsm->ChangeActiveState(transitionState.get());
}

void OffMeshLinkState::StateEnded(AIBehaviors& fsm) {
    (void)fsm;
    // Leaving in mid-air (a hit, a trigger) ends the jump where it is.
    if (jumpRoutine_ != 0) stopRoutine(jumpRoutine_);
    jumpRoutine_ = 0;
    isJumping = false;
    if (agentSwitchedOff_)
        if (NavMeshAgent* agent = navMeshAgent.get()) agent->setEnabled(agentWasEnabled);
    agentSwitchedOff_ = false;
}

}  // namespace pavouk
