#include "ai/enemy/obtiznost.h"

#include <algorithm>

#include "ai/core/ai_behaviors.h"
#include "ai/states/attack_state.h"
#include "ai/states/seek_state.h"
#include "shared/stored_keys.h"
#include "store/settings.h"

namespace pavouk {

namespace {
/// The Rychlost at which the second animation record keeps its editor speed.
constexpr float kAnimationSpeedBase = 1.8f;
}  // namespace

void Obtiznost::describe(TypeBuilder<Obtiznost>& t) {
    t.field("sco", &Obtiznost::sco).field("fsm", &Obtiznost::fsm).operation("chovani", &Obtiznost::chovani);
}

void Obtiznost::awake() {
    if (!fsm) fsm = getComponent<AIBehaviors>();
    invoke("chovani", 0.1f);
}

void Obtiznost::start() {
    AIBehaviors* machine = fsm.get();
    if (!machine) {
        world().log().error("Obtiznost on \"", object().name(),
                            "\": no AIBehaviors; the enemy is not scaled");
        return;
    }
    // The game sends every spider into "Idle" or "Patrol" and counts its kill once it is "Dead": a
    // machine without one of them is a content fault the level would only show as a spider that never
    // moves or never counts.
    for (const char* needed : {"Idle", "Patrol", "Dead"})
        if (!machine->GetStateByName(needed))
            world().log().error("Obtiznost on \"", object().name(), "\" in scene \"", world().sceneName(),
                                "\": its machine's states have no \"", needed, "\"");
    if (sco.empty())
        world().log().warning("Obtiznost on \"", object().name(),
                              "\": sco has no rows; the enemy is not scaled");
    else
        sco[0].Rychlost = 1;  // the first level never changes speed
    const Settings* settings = world().service<Settings>();
    const int level = settings ? settings->getInt(kLevel, 0) : 0;
    const ObtiznostNastaveni row = difficultyForLevel(sco, level);

    machine->health *= row.Zivot;
    machine->maxHealth *= row.Zivot;
    if (AttackState* attack = machine->GetState<AttackState>()) attack->attackDamage *= row.Utok;
    if (SeekState* seek = machine->GetState<SeekState>()) seek->movementSpeed *= row.Rychlost;

    AIAnimationStates* records = getComponent<AIAnimationStates>();
    if (!records) return;
    AIAnimationState* second = records->states.size() > 1 ? records->states[1].get() : nullptr;
    if (!second) {
        world().log().warning("Obtiznost on \"", object().name(),
                              "\": AIAnimationStates has no second record; its speed is not scaled");
        return;
    }
    second->speed = std::max(second->speed * row.Rychlost / kAnimationSpeedBase, 1.0f);
}

void Obtiznost::chovani() {
    AIBehaviors* machine = fsm.get();
    if (!machine) return;
    if (world().random().range(0, 2) == 1)
        machine->ChangeActiveStateByName("Idle");
    else
        machine->ChangeActiveStateByName("Patrol");
}

}  // namespace pavouk
