#pragma once
// An enemy's difficulty: at start its health, bite and speed are scaled by the row of the level
// being played (stored "level"), and 0.1 s after creation it begins idling or patrolling, by a coin
// toss.

#include <string_view>
#include <vector>

#include "ai/enemy/obtiznost_nastaveni.h"
#include "core/world.h"

namespace pavouk {

class AIBehaviors;

class Obtiznost : public Component {
public:
    static constexpr std::string_view kTypeName = "Obtiznost";
    static void describe(TypeBuilder<Obtiznost>& t);

    /// One row per level; levels past the end reuse the rows, a little harder each round.
    std::vector<ObtiznostNastaveni> sco = defaultDifficultyRows();
    /// The enemy's machine; the one on this object when not set.
    Ref<AIBehaviors> fsm;

    /// The opening behaviour: "Idle" or "Patrol" with equal chance.
    void chovani();

    void awake() override;
    void start() override;
};

}  // namespace pavouk
