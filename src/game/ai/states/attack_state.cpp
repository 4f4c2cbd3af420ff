/*
 * Runs an attack as a repeating cycle and strikes once per cycle, when the position passes
 * attackPoint. Init settles the movement and the cycle length; Action then moves the enemy,
 * requests the animation, works out the position and calls Attack on the crossing. The position
 * comes from the playing clip when the enemy is visible and is otherwise counted from frame time,
 * so attacks go on off screen. Attack delivers the message, plays the sound and counts towards the
 * reload state.
 */
#include "ai/states/attack_state.h"

#include <cmath>

#include "ai/core/ai_behaviors.h"
#include "ai/core/ai_messages.h"
#include "ai/states/state_helpers.h"
#include "anim/animation.h"
#include "render/skinned_mesh_renderer.h"

namespace pavouk {

// Read from the state at the moment of asking, so a receiver sees its current attackDamage;
// without a state the damage is 0.
float AttackData::damage() const {
    return attackState ? attackState->attackDamage : 0.0f;
}

void AttackState::describe(TypeBuilder<AttackState>& t) {
    t.base<CooldownableState>()
        .field("attackDamage", &AttackState::attackDamage)
        .field("attackAnimName", &AttackState::attackAnimName)
        .field("attackPoint", &AttackState::attackPoint)
        .field("animAttackTime", &AttackState::animAttackTime)
        .field("inheritPreviousStateMovement", &AttackState::inheritPreviousStateMovement)
        .field("scriptWithAttackMethod", &AttackState::scriptWithAttackMethod)
        .field("methodName", &AttackState::methodName)
        .field("attackAnimation", &AttackState::attackAnimation)
        .field("animationLength", &AttackState::animationLength)
        .field("curAnimPosition", &AttackState::curAnimPosition)
        .field("previousSamplePosition", &AttackState::previousSamplePosition)
        .field("attacksBeforeReload", &AttackState::attacksBeforeReload)
        .field("attackCount", &AttackState::attackCount)
        .field("reloadState", &AttackState::reloadState)
        .field("skinnedMeshRenderer", &AttackState::skinnedMeshRenderer);
}

void AttackState::awake() {
    BaseState::awake();
    // Searches from the root, since the mesh need not be below the state's own object.
    skinnedMeshRenderer = object().root().getComponentInChildren<SkinnedMeshRenderer>();
}

void AttackState::Init(AIBehaviors& fsm) {
    BaseState* previous = fsm.previousState.get();
    // Without a previous state there is no movement to inherit, and the enemy stands still as in
    // the plain case.
    if (inheritPreviousStateMovement && previous)
        fsm.MoveAgent(previous->GetNextMovement(fsm), movementSpeed, rotationSpeed, nullptr);
    else
        ai_states::standStill(fsm, rotationSpeed);

    Animation* player = ai_states::enemyObject(fsm).getComponentInChildren<Animation>();
    attackAnimation = player;
    // A clip of no length would stall the cycle; it times like a missing clip.
    const float length =
        player && player->hasClip(attackAnimName) ? player->clipLength(attackAnimName) : 0.0f;
    // Action divides by this value, so it must stay above 0; the substitute makes one cycle last a
    // second.
    animationLength = length > 0 ? length : 1.0f;
}

// Never gives a reason of its own to leave the state.
bool AttackState::Reason(AIBehaviors& fsm) {
    (void)fsm;
    return true;
}

void AttackState::Action(AIBehaviors& fsm) {
    SceneObject* target = fsm.GetClosestPlayer(finder().GetTransforms());
    const std::string& animationName = ai_states::firstAnimationName(*this);
    Animation* player = attackAnimation.get();
    const SkinnedMeshRenderer* mesh = skinnedMeshRenderer.get();
    // With no mesh to ask, the enemy counts as visible. AlwaysAnimate counts too, because such a
    // clip advances off screen and its time can be relied on.
    const bool visible =
        !mesh || mesh->isVisible() || (player && player->cullingType == AnimationCullingType::AlwaysAnimate);

    if (target) {
        if (!inheritPreviousStateMovement) {
            fsm.MoveAgent(target, movementSpeed, rotationSpeed);
        } else {
            BaseState* previous = fsm.previousState.get();
            // The inherited movement uses the previous state's speeds along with its destination,
            // while the target is still passed on. With no previous state this state supplies all
            // three.
            BaseState& mover = previous ? *previous : *this;
            fsm.MoveAgent(mover.GetNextMovement(fsm), mover.movementSpeed, mover.rotationSpeed, target);
        }
    }

    if (AIAnimationStates* records = fsm.animationStates.get())
        fsm.PlayAnimation(records->GetStateWithName(animationName));

    // Movement and animation above run even for an attack that has nobody to notify; only the
    // timing and the strike are skipped.
    if (!scriptWithAttackMethod || methodName.empty()) return;

    float position;
    const AnimationState* clip = visible && player ? player->state(animationName) : nullptr;
    if (clip)
        position = std::fmod(clip->normalizedTime(), 1.0f);
    else
        position = std::fmod(curAnimPosition, 1.0f) + world().time().deltaTime / animationLength;

    // Stored for clip positions as well, so when the enemy leaves the view the count carries on
    // from where the clip was.
    curAnimPosition = position;
    const float previousPosition = previousSamplePosition;
    // Saved before Attack, which may change the active state.
    previousSamplePosition = position;
    // The attack lands in the frame whose position first reaches the point. Open below: a position
    // exactly on the point (frame times that divide the cycle evenly) must not count again in the
    // next frame, nor right after a cooldown that started there. A cycle that wraps past 1 back to 0
    // does not count as passing the point.
    if (previousPosition < attackPoint && attackPoint <= position) {
        TriggerCooldown();
        Attack(fsm, target);
    }
}

// Sound and count do not depend on a receiver. AnimatorAttackState uses this method too, so both
// kinds of attack share the reload count.
void AttackState::Attack(AIBehaviors& fsm, SceneObject* target) {
    if (Component* receiver = scriptWithAttackMethod.get(); receiver && !methodName.empty()) {
        const AttackData data{&fsm, this, ObjectRef(target)};
        sendToComponent(*receiver, Name(methodName), Arg(data), true);
    }
    fsm.PlayAudio();
    ++attackCount;
    // With attacksBeforeReload at 3, the counts 1 to 3 pass and the fourth attack still lands
    // before the reload state takes over. The count returns to 0 even when no reload state is set.
    if (attackCount > attacksBeforeReload) {
        attackCount = 0;
        if (BaseState* reload = reloadState.get()) fsm.ChangeActiveState(reload);
    }
}

// Nothing to undo on leaving; attackCount is kept, so the attacks made so far still count on the
// next visit.
void AttackState::StateEnded(AIBehaviors& fsm) {
    (void)fsm;
}

}  // namespace pavouk
