#pragma once
// The first-person player: movement and ladder climbing, health and armour, the look and option
// controls the UI binds to, and the level's start-up, pause and scene changes.
//
// Per frame, in this order: the movement frame from the camera's yaw, the input, the mover's velocity
// in the player's axes, then climbing (inside a ladder volume and allowed to climb, and off the ground
// or getting on from the foot) or ground movement, the death check, the camera height, the move itself, and
// regeneration with the health readout and the pain overlay. The object carries the tag "Player", a
// CharacterController, playerrotate and weaponselector; its parent carries GameOver.
//
// Choices this game makes where its design leaves room:
//  - Getting on a ladder from its foot: the mover holds the body on the ground at any fall speed, so
//    "off the ground inside the volume" alone would never start a climb from below. Pushing forward
//    while facing the ladder, with its line ahead, climbs from the ground too; standing, walking away
//    or along it stays ground movement. A ladder's volume should end a little (less than the step
//    offset) below the floor it leads to, so that the climb ends with a step onto that floor.
//  - No running: the ground speed is already the full `runspeed` for any input, and the phone
//    controls have no run button. `running` stays false (the weapons read it).
//  - A stored look sensitivity outside the sliders' range (a lost key reads 0, which would freeze
//    that look axis) is logged and replaced by the first-run sensitivity, kFirstRunSensitivity.
//  - The look sensitivities "Xosa" / "Yosa" are the touch pad's; the mouse and the gamepad have their
//    own in the options panels (look_sensitivity.h).
//  - The volume slider starts each level at full volume, showing the volume actually set.
//  - Escape (or the player's "Pause" key, the gamepad's start button by default) toggles pause like the
//    on-screen pause button; not while a rebinding screen listens for a key.
//  - A level pauses, opening its pause panel, when the window loses focus (not at the level's end or
//    after death, and not when it is paused already); it stays paused when the focus comes back.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/world.h"
#include "messages.h"
#include "player/level_waves.h"
#include "player/look_sensitivity.h"
#include "shared/weapon_carrier.h"

namespace pavouk {

class Text;
class RawImage;
class Slider;
class AudioSource;
class Camera;
class CharacterController;
class playerrotate;
class weaponselector;

/// The sensitivity that "Xosa" and "Yosa" hold after the first run, and the one the input table's
/// pointer and stick factors are tuned for.
inline constexpr float kFirstRunSensitivity = 60;

class playercontroller : public Component, public WeaponCarrier {
public:
    static constexpr std::string_view kTypeName = "playercontroller";
    static void describe(TypeBuilder<playercontroller>& t);

    // ---- movement ----
    /// The player's camera; its world yaw sets the movement frame.
    ObjectRef mycamera;
    /// An empty pivot made at creation, turned to the camera's yaw every frame.
    ObjectRef reference;
    /// Horizontal forward and right of the movement frame.
    Vec3 forward{0, 0, 1};
    Vec3 right{0};
    /// Downward acceleration, units/s².
    float gravity = 20;
    /// Ground speed for any non-zero input, units/s.
    float runspeed = 8;
    /// Velocity handed to the mover each frame; kept between frames (the fall speed accumulates).
    Vec3 moveDirection{0};
    /// Working direction and horizontal ground velocity of the current frame.
    Vec3 targetDirection{0};
    Vec3 targetVelocity{0};
    /// The mover's velocity in the player's axes (x right, y up, z forward); read by weapon sway.
    Vec3 localvelocity{0};
    /// Inside a ladder volume (written by Ladder).
    bool climbladder = false;
    /// Climbing permission; the weapons clear it while they reload.
    bool canclimb = true;
    /// Climbing speed, units/s.
    float climbspeed = 2;
    /// Unit vector from the ladder's bottom to its top (written by Ladder).
    Vec3 climbdirection{0};
    /// Point on the ladder's line at the player's height (written by Ladder).
    Vec3 ladderposition{0};
    /// Direction the player faces while climbing (written by Ladder).
    Vec3 ladderforward{0};
    /// Unit pull toward `ladderposition`, or zero when within 0.05 units.
    Vec3 addVector{0};
    /// The visible body, eased between its ground and climbing offsets.
    ObjectRef playermesh;
    Vec3 playermeshNormalPosition{0};
    Vec3 playermeshForwardPosition{0};
    /// Local height of the camera, and the height it eases toward (set at start).
    float camerahighposition = 1.75f;
    float cameranextposition = 0;
    /// Run state: cleared every ground frame; this game offers no running.
    bool running = false;

    // ---- vitals ----
    /// Health; may exceed `maxhitpoints` and go below 0 before the death check.
    float hitpoints = 1000;
    /// Regeneration ceiling; the health box takes the player below twice this.
    float maxhitpoints = 1000;
    /// Armour, never below 0 after a hit.
    float ARpoints = 1000;
    /// The armour box takes the player below this.
    float MaxARpoints = 3000;
    /// Health regained per second while no bite is recent.
    float regen = 100;
    Ref<Text> healthtext;
    Ref<Text> ARMORtext;
    /// Hurt sounds, at least two; the one played last is kept at position 0.
    std::vector<AssetRef> hurtsounds;
    Ref<AudioSource> myAudioSource;
    /// Full-screen overlay whose opacity follows the health.
    Ref<RawImage> painflashtexture;
    /// The camera carrying camerarotate, kicked on every hit.
    ObjectRef recoilCamera;
    /// The HUD's crosshair, hidden while a scope shows its own reticle (optional).
    ObjectRef crosshair;
    /// The dead body spawned at death.
    TemplateRef Deadplayer;
    /// The parent carrying GameOver, found at death.
    ObjectRef prohra;

    // ---- look and option controls ----
    /// [0] vertical look sensitivity, [1] horizontal look sensitivity, [2] master volume.
    std::vector<Ref<Slider>> slidery;
    /// [0] the page the options page replaces, [1] the options page.
    std::vector<ObjectRef> pauseObj;

    // ---- level ----
    /// The camera whose far clipping distance follows the quality level.
    Ref<Camera> Kamera;
    /// Paused.
    bool pauza = false;
    /// [0] pause panel; [1], [2] shown only during play; [3] level-complete panel; [4] hidden from
    /// level 13 on; [5] the hint blinking after the start.
    std::vector<ObjectRef> pauzeObj;
    /// Spiders still to kill, per level row; this level's entry counts down. Every level start has a
    /// fresh copy (the component is built anew with the scene), so counts never carry over.
    std::vector<int> pole{kDefaultPole.begin(), kDefaultPole.end()};
    /// Per level row, the position in `dinoNaInst` of the spider template to spawn.
    std::vector<int> dinoo{kDefaultDinoo.begin(), kDefaultDinoo.end()};
    /// Per level row, the spider kind's name after the count in the kill readout (leading blank).
    std::vector<std::string> dinostringy{kDefaultDinostringy.begin(), kDefaultDinostringy.end()};
    /// The spider templates of this scene.
    std::vector<TemplateRef> dinoNaInst;
    /// Spider spawn places; at least as many as the level's count.
    std::vector<ObjectRef> poleMist;
    /// The kill readout.
    Ref<Text> dinoTokill;
    /// Parent of the box spawn places.
    ObjectRef GrandChild;
    /// The box spawn places: `GrandChild`'s children, taken when the boxes are placed.
    std::vector<ObjectRef> Spawn;
    TemplateRef AmmoBoxTemplate;
    TemplateRef HPBoxTemplate;
    TemplateRef ARBoxTemplate;
    /// The reward text on the level-complete panel.
    Ref<Text> prachy;
    /// The level-complete sound.
    Ref<AudioSource> zvuk;

    // ---- hooks ----
    /// Creation: the pivot, "utok" 0, full volume, the sliders and look sensitivities restored.
    void awake() override;
    /// Level start-up.
    void start() override;
    /// The per-frame routine (see the top of this file).
    void update() override;
    /// The window lost focus: pause.
    void onApplicationPause(bool paused) override;

    // ---- as the weapons see the player ----
    [[nodiscard]] bool isRunning() const override { return running; }
    [[nodiscard]] Vec3 localVelocity() const override { return localvelocity; }
    void allowClimbing(bool allowed) override { canclimb = allowed; }
    void showCrosshair(bool shown) override;

    // ---- messages and operations ----
    /// A hit: recoil kick, hurt sound, armour soaks whole hits while any is left, armour readout.
    void Damage(float amount);
    /// Writes the armour readout.
    void armorText();
    /// Horizontal look slider moved: applies and stores "Xosa".
    void sliderX();
    /// Vertical look slider moved: applies and stores "Yosa".
    void sliderY();
    /// Volume slider moved: sets the master volume and stores "audio".
    void audioss();
    /// Opens and closes the options page.
    void options();
    void optionsBack();
    /// Lets a finger sliding in from outside take over the look pad.
    void TouchPadSwipe(bool value);
    /// Hides and shows the on-screen fire button.
    void fire();
    void noFire();
    /// Places the supply boxes around `GrandChild`'s children (one second into the level).
    void PropsBoxEvent();
    /// Blinks the hint seven times.
    Routine FindTextEvent();
    /// One spider died: counts it down; the last one ends the level two seconds later.
    void odpocetKonce();
    /// The level is complete: stops time, pays the reward and shows the level-complete panel.
    void konec();
    /// Raises the stored level and loads the next level's scene in the background.
    void nextLevel();
    /// Toggles pause: time scale, pause panel and the play-only objects.
    void pause();
    /// Loads the main menu.
    void menu();
    /// Loads this level's scene again.
    void restart();

private:
    void movementFrame();
    /// On the ground inside a ladder volume: pushing forward while facing the ladder gets on it.
    [[nodiscard]] bool mountsLadder(float v) const;
    void climb(float dt, float v);
    void walk(float dt, float h, float v);
    void setWeaponsHidden(bool hidden);
    void setBodyTurning(bool enabled);
    void deathCheck();
    void easeCamera(float dt);
    void regenerate(float dt);
    void playHurtSound();
    void restoreControls();
    void restoreSensitivity(std::size_t index, std::string_view key, const LookAxis& axis);
    [[nodiscard]] Slider* sliderAt(std::size_t index, std::string_view what);
    void setPage(const std::vector<ObjectRef>& pages, std::size_t index, std::string_view list, bool active);
    [[nodiscard]] bool optionsOpen() const;
    /// Escape or the pad's start button: closes the options page, else toggles pause.
    void backPressed();
    void warnOnce(bool& flag, std::string_view what);
    /// The stored level, read afresh; a negative one counts as 0 (warned about once).
    [[nodiscard]] int storedLevel();
    /// This level's row of `pole` (a slot that always exists, for the countdown).
    int& levelCount(int level);
    void writeKillReadout(int level);
    void spawnWave(int level);
    /// Shows or hides pauzeObj[index]; a missing entry is logged once.
    void setLevelObject(std::size_t index, bool active);
    void placeBoxes(const TemplateRef& box, int copies, std::string_view field);
    /// A content error of this level, logged once per `flag`.
    template <class... A>
    void contentError(bool& flag, const A&... parts);

    bool dead_ = false;
    bool warnedMover_ = false;
    bool warnedRotate_ = false;
    bool warnedSelector_ = false;
    bool warnedCamera_ = false;
    bool warnedRecoil_ = false;
    bool warnedSounds_ = false;
    bool warnedLevel_ = false;
    bool warnedTables_ = false;
    bool warnedReadout_ = false;
    bool warnedPlaces_ = false;
    bool warnedPlace_ = false;
    bool warnedTemplate_ = false;
    bool warnedBoxPlaces_ = false;
    bool warnedBoxes_ = false;
    bool warnedReward_ = false;
    bool warnedSound_ = false;
    std::array<bool, 6> warnedPages_{};
    /// The row's count when the table is too short to hold it.
    int spareCount_ = 0;
    /// `konec` is scheduled; later kills (the count below zero) pay no second reward.
    bool ending_ = false;
    bool complete_ = false;
};

}  // namespace pavouk
