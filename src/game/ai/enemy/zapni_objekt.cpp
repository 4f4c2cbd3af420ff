/*
 * Switches a spider's two halves by the player's distance and keeps its animation in step with its
 * state machine. start picks the radii, finds the player and the clip player, and schedules
 * progress, which does the rest: measure, follow the state, set the pose rate, then switch the
 * near and the far object. zaply and zaply2 remember what progress last switched, so each change
 * is made once and not on every pass. The switching methods themselves do not touch these flags.
 */
#include "ai/enemy/zapni_objekt.h"

#include <array>
#include <cstddef>

#include "ai/core/ai_behaviors.h"
#include "ai/core/base_state.h"
#include "anim/animation.h"
#include "anim/animator.h"
#include "render/render_service.h"

namespace pavouk {

namespace {

struct Radii {
    int blizko;
    int daleko;
};
// Indexed by quality level. In each row the near radius is smaller than the far one, so an
// approaching player wakes the state machine before the animated model appears.
constexpr std::array<Radii, 6> kRadiiByQuality{{{40, 65}, {40, 65}, {50, 70}, {55, 80}, {60, 85}, {70, 90}}};

// Detail of the model's animation by distance from the player: a spider this far away writes its
// pose every second frame, and farther every third (its legs still move at the right speed; the
// clip times and events run every frame). Near ones animate every frame.
constexpr float kHalfRateDistance = 15;
constexpr float kThirdRateDistance = 30;

// The limits belong to the slower rate: 14.9 gives 1, exactly 15 gives 2, exactly 30 gives 3. The
// larger limit must be tested first, or 30 and beyond would stop at 2.
int poseIntervalAt(float distance) {
    if (distance >= kThirdRateDistance) return 3;
    if (distance >= kHalfRateDistance) return 2;
    return 1;
}

}  // namespace

// Level 2 gives 50 and 70. For a level outside 0 to 5 the outputs are not written, which lets
// callers pass their current radii and keep them on failure.
bool activationRadiiForQuality(int level, int& blizko, int& daleko) {
    if (level < 0 || level >= static_cast<int>(kRadiiByQuality.size())) return false;
    const Radii& r = kRadiiByQuality[static_cast<std::size_t>(level)];
    blizko = r.blizko;
    daleko = r.daleko;
    return true;
}

bool currentQualityLevel(const World& world, int& level) {
    const RenderService* render = world.service<RenderService>();
    if (!render) return false;
    level = render->quality().qualityLevel();
    return true;
}

void zapniObjekt::describe(TypeBuilder<zapniObjekt>& t) {
    t.field("hrac", &zapniObjekt::hrac)
        .field("VzdalenyObjekt", &zapniObjekt::VzdalenyObjekt)
        .field("BlizkyObjekt", &zapniObjekt::BlizkyObjekt)
        .field("farModel", &zapniObjekt::farModel)
        .field("fsm", &zapniObjekt::fsm)
        .field("zaply", &zapniObjekt::zaply)
        .field("zaply2", &zapniObjekt::zaply2)
        .field("enable", &zapniObjekt::enable)
        .field("distance", &zapniObjekt::distance)
        .field("Blizko", &zapniObjekt::Blizko)
        .field("Daleko", &zapniObjekt::Daleko)
        .field("anim", &zapniObjekt::anim)
        .operation("progress", &zapniObjekt::progress)
        .operation("vypni", &zapniObjekt::vypni)
        .operation("zapni", &zapniObjekt::zapni)
        .operation("VypniVzdaleny", &zapniObjekt::VypniVzdaleny)
        .operation("zapniVzdaleny", &zapniObjekt::zapniVzdaleny);
}

// Takes the machine from the far object, replacing whatever fsm held before. Without a far object
// there is nothing to search, and fsm is left as it is.
void zapniObjekt::awake() {
    SceneObject* far = VzdalenyObjekt.get();
    if (!far) {
        world().log().warning("zapniObjekt on \"", object().name(),
                              "\": VzdalenyObjekt is not set; the enemy is never switched on");
        return;
    }
    fsm = far->getComponent<AIBehaviors>();
    if (!fsm)
        world().log().warning("zapniObjekt on \"", object().name(), "\": \"", far->name(),
                              "\" has no AIBehaviors; its clips do not follow a state");
}

void zapniObjekt::start() {
    int level = 0;
    // Without a renderer, or for a level outside the table, Blizko and Daleko keep their set
    // values.
    if (currentQualityLevel(world(), level)) activationRadiiForQuality(level, Blizko, Daleko);

    hrac = world().findWithTag("Player");
    if (SceneObject* near = BlizkyObjekt.get()) {
        Animation* player = near->getComponent<Animation>();
        // The argument true is there to include switched-off children in the search.
        if (!player) player = near->getComponentInChildren<Animation>(true);
        anim = player;
        if (player) player->cullingType = AnimationCullingType::BasedOnRenderers;
    } else {
        world().log().warning("zapniObjekt on \"", object().name(), "\": BlizkyObjekt is not set");
    }

    // The near object goes off at once, the far one stays on for another 0.2 s. The first progress
    // runs at 1 s, after both are off, which matches flags that start as false.
    vypni();
    invoke("VypniVzdaleny", 0.2f);
    invokeRepeating("progress", 1.0f, 0.5f);
}

void zapniObjekt::playUnlessPlaying(std::string_view clip, std::string_view fallback) {
    Animation* player = anim.get();
    if (!player) {
        if (warnedNoModel_) return;  // decided once: the model is searched only the first time
        warnedNoModel_ = true;
        // A model with a state-machine animator follows the machine through its own bridge.
        const SceneObject* near = BlizkyObjekt.get();
        // Only a model with neither kind of player is reported; one with an Animator is left alone
        // silently.
        if (near && !near->getComponentInChildren<Animator>(true))
            world().log().warning(
                "zapniObjekt on \"", object().name(),
                "\": no Animation on BlizkyObjekt; the model's clips do not follow the state");
        return;
    }
    // The fallback is not checked itself. A model without "run" or "idle" gets "walk" instead.
    const std::string_view name = player->hasClip(clip) ? clip : fallback;
    // This is reached twice a second, so a clip that is already running is left to go on.
    if (!player->isPlaying(name)) player->play(name);
}

// States are recognised by their exact name, and a state with another name changes nothing here.
// The turn speeds are written again on every pass, so a different value set on a Seek or Attack
// state lasts only until the next one.
void zapniObjekt::followState(BaseState& state) {
    const std::string& name = state.name;
    if (name == "Patrol") {
        playUnlessPlaying("walk", "walk");
    } else if (name == "Seek") {
        state.rotationSpeed = 180;
        playUnlessPlaying("run", "walk");
    } else if (name == "Idle") {
        playUnlessPlaying("idle", "walk");
    } else if (name == "Attack") {
        // No clip is chosen here; AttackState::Action asks for the attack animation itself.
        state.rotationSpeed = 360;
    }
}

void zapniObjekt::progress() {
    SceneObject* player = hrac.get();
    SceneObject* far = VzdalenyObjekt.get();
    // The far object's position is read even while it is off, as that is how it is found to be in
    // range again. If the player or the far object is gone, the last distance stands.
    if (player && far) distance = glm::distance(far->transform().position(), player->transform().position());

    BaseState* state = fsm ? fsm->current() : nullptr;
    if (state) followState(*state);
    if (Animation* player = anim.get()) player->poseInterval = poseIntervalAt(distance);

    const float nearRadius = static_cast<float>(Blizko);
    // Both comparisons are strict, so a distance equal to the radius changes nothing. With Blizko
    // 50, the model comes on at 49.9, stays as it is at 50 and goes off at 50.1.
    if (distance < nearRadius && !zaply) {
        zapni();
        zaply = true;
    } else if (distance > nearRadius && zaply) {
        vypni();
        zaply = false;
        // A dead spider's body goes once the player has walked away from it.
        if (state && state->name == "Dead") {
            // Destroys the holder, so the far-radius step below must not run any more. This sits
            // in the switch-off branch, so a body goes only after its near object had been on.
            world().destroy(object());
            return;
        }
    }

    // Tested independently of the near radius: a player who turns up close switches both objects
    // on in the same pass.
    const float farRadius = static_cast<float>(Daleko);
    if (distance < farRadius && !zaply2) {
        zapniVzdaleny();
        zaply2 = true;
    } else if (distance > farRadius && zaply2) {
        VypniVzdaleny();
        zaply2 = false;
    }
}

// Swaps the models: the cheap one shows exactly when the near one is told to hide, and zapni does
// the reverse. Either may be unset.
void zapniObjekt::vypni() {
    if (SceneObject* near = BlizkyObjekt.get()) near->setActive(false);
    if (SceneObject* distant = farModel.get()) distant->setActive(true);
}

void zapniObjekt::zapni() {
    if (SceneObject* near = BlizkyObjekt.get()) near->setActive(true);
    if (SceneObject* distant = farModel.get()) distant->setActive(false);
}

void zapniObjekt::VypniVzdaleny() {
    if (SceneObject* far = VzdalenyObjekt.get()) far->setActive(false);
}

void zapniObjekt::zapniVzdaleny() {
    if (SceneObject* far = VzdalenyObjekt.get()) far->setActive(true);
}

}  // namespace pavouk
