#pragma once
// The holder of a two-part spider: a far object that carries the state machine and moves, and a near
// object with the animated model. Twice a second it measures how far the player is and switches the
// far object on within `Daleko` and the near object on within `Blizko` (both by graphics quality),
// keeps the model's walk, run and idle clips in step with the machine's state and sets the turn
// speed of the chase and attack states.
//
// The holder may be the far object itself: its delayed calls go on while its object is switched off.

#include <string_view>

#include "core/world.h"

namespace pavouk {

class AIBehaviors;
class Animation;
class BaseState;

/// Near and far radii of enemy activation for a graphics quality level; false for a level without a
/// row (the editor values stay).
bool activationRadiiForQuality(int level, int& blizko, int& daleko);

/// The quality level of the world's renderer; false when the world draws nothing.
bool currentQualityLevel(const World& world, int& level);

class zapniObjekt : public Component {
public:
    static constexpr std::string_view kTypeName = "zapniObjekt";
    static void describe(TypeBuilder<zapniObjekt>& t);

    /// The player, found at start.
    ObjectRef hrac;
    /// Carries the state machine.
    ObjectRef VzdalenyObjekt;
    /// The animated model.
    ObjectRef BlizkyObjekt;
    /// Optional: a cheap model shown while the near object is off (a spider seen from afar).
    ObjectRef farModel;
    /// The machine on VzdalenyObjekt, found at creation.
    Ref<AIBehaviors> fsm;
    /// Near object switched on.
    bool zaply = false;
    /// Far object switched on.
    bool zaply2 = false;
    /// Not read.
    bool enable = false;
    /// Last measured distance far object – player.
    float distance = 0;
    int Blizko = 0;
    int Daleko = 0;
    /// The clip player on BlizkyObjekt, found at start.
    Ref<Animation> anim;

    void awake() override;
    void start() override;

    void progress();
    void vypni();
    void zapni();
    void VypniVzdaleny();
    void zapniVzdaleny();

private:
    void followState(BaseState& state);
    /// Plays `clip` unless it already plays; `fallback` when the model has no such clip.
    void playUnlessPlaying(std::string_view clip, std::string_view fallback);
    bool warnedNoModel_ = false;
};

}  // namespace pavouk
