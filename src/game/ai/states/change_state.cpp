/*
 * Replaces the enemy with a spawned copy of another object. Init rearms the swap; Action spawns
 * first and destroys the enemy only when a copy exists, so a failure never leaves the scene
 * without either.
 */
#include "ai/states/change_state.h"

#include "ai/core/ai_behaviors.h"
#include "ai/states/state_helpers.h"
#include "scene/templates.h"

namespace pavouk {

void ChangeState::describe(TypeBuilder<ChangeState>& t) {
    t.base<BaseState>().field("changeInto", &ChangeState::changeInto);
}

void ChangeState::Init(AIBehaviors& fsm) {
    changed_ = false;
    fsm.PlayAudio();
}

bool ChangeState::Reason(AIBehaviors& fsm) {
    (void)fsm;
    return true;
}

void ChangeState::Action(AIBehaviors& fsm) {
    if (changed_) return;
    SceneObject& enemy = ai_states::enemyObject(fsm);
    // A missing template service is treated like a failed spawn: the copy stays null.
    TemplateLibrary* templates = world().service<TemplateLibrary>();
    SceneObject* copy = nullptr;
    if (!changeInto.empty() && templates)
        copy = templates->spawn(changeInto, enemy.transform().position(), enemy.transform().rotation());
    // A failed spawn leaves changed_ false, so later actions try again. Entry does not reset
    // warned_, so the warning is logged once for this state object.
    if (!copy) {
        // Without its replacement the enemy stays rather than vanishing.
        if (!warned_)
            world().log().warning("AI: ChangeState \"", name, "\" on \"", enemy.name(), "\": ",
                                  changeInto.empty() ? std::string("no changeInto set")
                                                     : "\"" + changeInto.path + "\" could not be spawned",
                                  "; the enemy stays as it is");
        warned_ = true;
        return;
    }
    changed_ = true;
    world().destroy(enemy);
}

void ChangeState::StateEnded(AIBehaviors& fsm) {
    (void)fsm;
}

}  // namespace pavouk
