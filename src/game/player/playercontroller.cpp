/*
 * Runs the player's frame and publishes its fields and operations by name. The steps of update
 * share state through members, so their order matters: the movement frame is set before
 * mountsLadder compares forward with the ladder, and climbing or walking settles moveDirection
 * before the single move call spends it. A missing input service or mover does not end the frame;
 * the death check and regeneration still run. Content that is lacking is reported through
 * warnOnce, which keeps a per-frame check from flooding the log.
 */
#include "player/playercontroller.h"

#include "audio/audio_source.h"
#include "input/input_service.h"
#include "physics/character_controller.h"
#include "render/camera.h"
#include "shared/input_capture.h"
#include "ui/images.h"
#include "ui/slider.h"
#include "ui/text_label.h"

namespace pavouk {

// The strings are the names by which fields and operations are looked up, so a member can be
// renamed freely while its string must stay. Damage goes under the shared msg::Damage constant, so
// senders and receiver cannot drift apart. Run-time state such as dead_ and ending_ is left out on
// purpose of the list and starts from its initialisers.
void playercontroller::describe(TypeBuilder<playercontroller>& t) {
    t.field("mycamera", &playercontroller::mycamera)
        .field("reference", &playercontroller::reference)
        .field("forward", &playercontroller::forward)
        .field("right", &playercontroller::right)
        .field("gravity", &playercontroller::gravity)
        .field("runspeed", &playercontroller::runspeed)
        .field("moveDirection", &playercontroller::moveDirection)
        .field("targetDirection", &playercontroller::targetDirection)
        .field("targetVelocity", &playercontroller::targetVelocity)
        .field("localvelocity", &playercontroller::localvelocity)
        .field("climbladder", &playercontroller::climbladder)
        .field("canclimb", &playercontroller::canclimb)
        .field("climbspeed", &playercontroller::climbspeed)
        .field("climbdirection", &playercontroller::climbdirection)
        .field("ladderposition", &playercontroller::ladderposition)
        .field("ladderforward", &playercontroller::ladderforward)
        .field("addVector", &playercontroller::addVector)
        .field("playermesh", &playercontroller::playermesh)
        .field("playermeshNormalPosition", &playercontroller::playermeshNormalPosition)
        .field("playermeshForwardPosition", &playercontroller::playermeshForwardPosition)
        .field("camerahighposition", &playercontroller::camerahighposition)
        .field("cameranextposition", &playercontroller::cameranextposition)
        .field("running", &playercontroller::running)
        .field("hitpoints", &playercontroller::hitpoints)
        .field("maxhitpoints", &playercontroller::maxhitpoints)
        .field("ARpoints", &playercontroller::ARpoints)
        .field("MaxARpoints", &playercontroller::MaxARpoints)
        .field("regen", &playercontroller::regen)
        .field("healthtext", &playercontroller::healthtext)
        .field("ARMORtext", &playercontroller::ARMORtext)
        .field("hurtsounds", &playercontroller::hurtsounds)
        .field("myAudioSource", &playercontroller::myAudioSource)
        .field("painflashtexture", &playercontroller::painflashtexture)
        .field("recoilCamera", &playercontroller::recoilCamera)
        .field("crosshair", &playercontroller::crosshair)
        .field("Deadplayer", &playercontroller::Deadplayer)
        .field("prohra", &playercontroller::prohra)
        .field("slidery", &playercontroller::slidery)
        .field("pauseObj", &playercontroller::pauseObj)
        .field("Kamera", &playercontroller::Kamera)
        .field("pauza", &playercontroller::pauza)
        .field("pauzeObj", &playercontroller::pauzeObj)
        .field("pole", &playercontroller::pole)
        .field("dinoo", &playercontroller::dinoo)
        .field("dinostringy", &playercontroller::dinostringy)
        .field("dinoNaInst", &playercontroller::dinoNaInst)
        .field("poleMist", &playercontroller::poleMist)
        .field("dinoTokill", &playercontroller::dinoTokill)
        .field("GrandChild", &playercontroller::GrandChild)
        .field("Spawn", &playercontroller::Spawn)
        .field("AmmoBoxTemplate", &playercontroller::AmmoBoxTemplate)
        .field("HPBoxTemplate", &playercontroller::HPBoxTemplate)
        .field("ARBoxTemplate", &playercontroller::ARBoxTemplate)
        .field("prachy", &playercontroller::prachy)
        .field("zvuk", &playercontroller::zvuk)
        .operation(msg::Damage, &playercontroller::Damage)
        .operation("armorText", &playercontroller::armorText)
        .operation("sliderX", &playercontroller::sliderX)
        .operation("sliderY", &playercontroller::sliderY)
        .operation("audioss", &playercontroller::audioss)
        .operation("options", &playercontroller::options)
        .operation("optionsBack", &playercontroller::optionsBack)
        .operation("TouchPadSwipe", &playercontroller::TouchPadSwipe)
        .operation("fire", &playercontroller::fire)
        .operation("noFire", &playercontroller::noFire)
        .operation("PropsBoxEvent", &playercontroller::PropsBoxEvent)
        .operation("odpocetKonce", &playercontroller::odpocetKonce)
        .operation("konec", &playercontroller::konec)
        .operation("nextLevel", &playercontroller::nextLevel)
        .operation("pause", &playercontroller::pause)
        .operation("menu", &playercontroller::menu)
        .operation("restart", &playercontroller::restart);
}

void playercontroller::update() {
    const float dt = world().time().deltaTime;
    const InputService* input = world().service<InputService>();
    // Skipped while a rebinding screen is capturing input, so that the key being bound does not
    // also pause. dt was read before this, so a pause toggled here leaves this frame's step
    // unchanged.
    if (input && (input->backPressed() || input->getButtonDown("Pause")) && !inputCaptured(world()))
        backPressed();

    // 1. Movement frame; 2. input.
    movementFrame();
    // Without an input service both axes read 0, which counts as no input.
    const float h = input ? input->getAxisRaw("Horizontal") : 0.0f;
    const float v = input ? input->getAxisRaw("Vertical") : 0.0f;

    // 3. The mover's velocity in the player's own axes.
    CharacterController* mover = getComponent<CharacterController>();
    if (!mover) warnOnce(warnedMover_, "a CharacterController on its object; the player cannot move");
    // Read before this frame's move, in the body's own axes: running straight ahead at 8 gives (0,
    // 0, 8) whichever way the player faces. Without a mover it is zero, so the weapon sway sees a
    // player at rest.
    localvelocity = mover ? transform().inverseTransformDirection(mover->velocity()) : Vec3(0);

    // 4.-6. Climbing or ground movement, decided afresh every frame.
    if (mover && climbladder && canclimb && (!mover->isGrounded() || mountsLadder(v)))
        climb(dt, v);
    else
        walk(dt, h, v);

    // 7. Death; the rest of the frame still runs (the destruction waits for the frame's end).
    deathCheck();
    // 8. Camera height; 9. the move; 10. regeneration, health readout, pain overlay.
    easeCamera(dt);
    // moveDirection is a velocity, so it is scaled to a displacement here: 8 units/s over a 0.02 s
    // frame moves 0.16 units.
    if (mover) mover->move(moveDirection * dt);
    // Must follow deathCheck: regenerating first could lift hitpoints from 0 to 2 (100 per second
    // over 0.02 s) and undo a death.
    regenerate(dt);
}

// update reaches this only when the mover is grounded, because the test for being off the ground
// comes first and already starts the climb. It relies on forward having been refreshed this frame.
bool playercontroller::mountsLadder(float v) const {
    // The negated comparison turns away a NaN as well as zero and backward input.
    if (!(v > 0)) return false;
    // Height is dropped so that a leaning ladder is judged by its heading alone. Both directions
    // are unit length in the first test, making it a cosine: 45 degrees off gives 0.71 and passes,
    // 70 degrees gives 0.34 and fails.
    const Vec3 face = normalizeOrZero({ladderforward.x, 0, ladderforward.z});
    const Vec3 toLine = ladderposition - transform().position();
    // Facing the ladder within 60 degrees, with its line not behind (so walking off it at the top
    // onto a roof does not climb it again).
    return glm::dot(normalizeOrZero({forward.x, 0, forward.z}), face) > 0.5f &&
           glm::dot(Vec3(toLine.x, 0, toLine.z), face) > -0.05f;
}

// Each kind of problem has its own flag, so one report does not silence another. The flags belong
// to the component, so a newly built player reports again. The text in what completes the sentence
// after "needs".
void playercontroller::warnOnce(bool& flag, std::string_view what) {
    if (flag) return;
    flag = true;
    world().log().error("playercontroller on \"", object().name(), "\" needs ", what);
}

}  // namespace pavouk
