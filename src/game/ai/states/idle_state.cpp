/*
 * Keeps the enemy in place, with a child object just ahead of it as the turn target for the length
 * of the visit. Init makes that object, Action renews the facing or standing order, and StateEnded
 * removes it. Reason lets the state run on, so a change has to come from elsewhere.
 */
#include "ai/states/idle_state.h"

#include "ai/core/ai_behaviors.h"
#include "ai/states/state_helpers.h"

namespace pavouk {

namespace ai_states {

ObjectRef createRotationTarget(AIBehaviors& fsm, float turnSpeed) {
    SceneObject& enemy = enemyObject(fsm);
    SceneObject& target = fsm.world().createObject("RotationTarget", &enemy);
    target.transform().setPosition(enemy.transform().position() + enemy.transform().forward());
    fsm.RotateAgent(&target, turnSpeed);
    return ObjectRef(&target);
}

void faceOrStand(AIBehaviors& fsm, TaggedObjectFinder& finder, bool rotatesTowardTarget, float turnSpeed) {
    if (rotatesTowardTarget) {
        // With no target found, control falls through to standing still, so the agent gets an
        // order either way.
        if (SceneObject* target = fsm.GetClosestPlayer(finder.GetTransforms())) {
            fsm.MoveAgent(target, 0, turnSpeed);
            return;
        }
    }
    standStill(fsm, turnSpeed);
}

}  // namespace ai_states

void IdleState::describe(TypeBuilder<IdleState>& t) {
    t.base<BaseState>().field("rotatesTowardTarget", &IdleState::rotatesTowardTarget);
}

void IdleState::Init(AIBehaviors& fsm) {
    rotationTarget = ai_states::createRotationTarget(fsm, rotationSpeed);
    fsm.PlayAudio();
}

bool IdleState::Reason(AIBehaviors& fsm) {
    (void)fsm;
    return true;
}

void IdleState::Action(AIBehaviors& fsm) {
    ai_states::faceOrStand(fsm, finder(), rotatesTowardTarget, rotationSpeed);
}

void IdleState::StateEnded(AIBehaviors& fsm) {
    (void)fsm;
    // Init makes a new object on every entry, so one left behind would add another child per
    // visit.
    if (SceneObject* target = rotationTarget.get()) world().destroy(*target);
    rotationTarget.reset();
}

}  // namespace pavouk
