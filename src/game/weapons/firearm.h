#pragma once
// What the player's firearms share: a first-person weapon under the weapon root, drawn by the weapon
// camera, with a magazine and a reserve, fire, reload, aim, retract and grenade throw, its sounds and
// clips, muzzle flash and ejected cases. Shots are traced by the ray firer child ("fire").
//
// The weapon object carries an Animation whose four clips (`fireAnim`, `reloadAnim`, `readyAnim`,
// `hideAnim`) set the pace: no shot, reload or grenade starts while any of them plays, so the fire
// clip's length ÷ `fireAnimSpeed` is the time between shots and the reload clip's length the reload
// time. The clips move the weapon's "Model" child; this component moves the weapon object itself
// (aim, retract, tilt, kick), so the two never fight.
//
// The kinds differ in the magazine display, in what readying shows and in when a reload moves the
// cartridges (machine_gun.h, generic_shooter.h).
//
// Choices where the design leaves room:
//  - A dry weapon (magazine and reserve empty) clears `canreload` while the trigger clicks. As soon
//    as the reserve holds cartridges again (an ammunition box) `canreload` is set again, so the next
//    frame reloads whatever the trigger did before.
//  - Put away in the middle of a reload or a grenade throw (the weapons can be hidden by a ladder in
//    the frame a reload starts), the weapon gives back what it blocked: switching and climbing are
//    allowed again, the reload and the retract are over, the muzzle flash and the grenade thrower are
//    off. A reload cut short that way starts again when the weapon is readied with an empty magazine.
//  - The "Reload" button (R) reloads a magazine that is not full while the reserve holds cartridges,
//    moving only what the magazine lacks. A press while a clip plays (the last shot's, the ready
//    clip) is kept until the weapon can reload, so it is never lost.
//  - When `player` is left empty the weapon takes the nearest parent tagged "Player"; when
//    `recoilCamera` is left empty, the object of the main camera (tagged "MainCamera").
//  - A reference left empty in the content (camera, sources, muzzle, case, thrower, ray firer) only
//    drops its part of the behaviour; each is logged once.

#include <string>

#include "core/world.h"
#include "messages.h"

namespace pavouk {

class Animation;
class AudioSource;
class Camera;
class WeaponCarrier;
class raycastfire;
class weaponselector;

class Firearm : public Component {
public:
    static constexpr std::string_view kTypeName = "Firearm";
    static void describe(TypeBuilder<Firearm>& t);
    /// Every field and operation but the reserve `ammo`: for a kind whose reserve is not a whole
    /// number (the flamethrower's fuel), which describes its own `ammo`.
    template <class T>
    static void describeMachine(TypeBuilder<T>& t);

    // ---- placement and view ----
    /// Local position when not aiming, while aiming, and while retracted for a grenade throw.
    Vec3 normalposition{0};
    Vec3 aimposition{0};
    Vec3 retractPos{0};
    /// Speed of the move toward the aim or normal position, units per second.
    float speed = 1;
    /// Main camera field of view when not aiming and while aiming, degrees.
    float normalFOV = 65;
    float aimFOV = 45;
    /// Weapon camera field of view when not aiming and while aiming.
    float weaponnormalFOV = 32;
    float weaponaimFOV = 20;
    /// Targets of the two fields of view, set every frame.
    float nextField = 0;
    float weaponnextfield = 0;
    /// The camera that draws the weapon.
    Ref<Camera> weaponcamera;

    // ---- sounds ----
    /// Plays the ready, reload and empty sounds.
    Ref<AudioSource> myAudioSource;
    /// Plays the shot.
    Ref<AudioSource> fireAudioSource;
    AssetRef emptySound;
    AssetRef fireSound;
    AssetRef readySound;
    AssetRef reloadSound;

    // ---- ammunition ----
    /// Reserve: cartridges not yet in the magazine (ammunition boxes add to it).
    int ammo = 200;
    /// Cartridges in the magazine.
    int currentammo = 20;
    /// Cartridges one reload moves from the reserve into the magazine.
    int ammoToReload = 20;
    /// `ammoToReload` as it was at start; restores it after each reload.
    int ammoToReloadStatic = 20;

    // ---- what the ray firer gets at readying ----
    /// Rays per shot.
    int projectilecount = 1;
    /// Current spread (`spreadAim` or `spreadNormal`), reaching the rays at the next readying.
    float inaccuracy = 0.02f;
    float spreadNormal = 0.08f;
    float spreadAim = 0.02f;
    float force = 500;
    float damage = 50;
    float range = 100;

    // ---- shot ----
    /// Sent with "dorecoil" on each shot.
    float recoil = 5;
    /// Clip names on the weapon's Animation.
    std::string fireAnim;
    std::string reloadAnim;
    std::string readyAnim;
    std::string hideAnim;
    /// Playback speed of the fire clip.
    float fireAnimSpeed = 1.1f;
    /// Spent case ejected after each shot, where `shellPos` is, `shellejectdelay` seconds later.
    TemplateRef shell;
    ObjectRef shellPos;
    float shellejectdelay = 0;
    /// Muzzle-flash object, normally inactive.
    ObjectRef muzzle;
    /// The camera object whose pitch control takes "dorecoil".
    ObjectRef recoilCamera;

    // ---- state ----
    /// Extra tilt about x while the player runs, degrees.
    float runXrotation = 20;
    /// Target local Euler angles of the weapon, set every frame.
    Vec3 wantedrotation{0};
    bool canaim = true;
    bool canfire = true;
    bool canreload = true;
    /// Pulled back for a grenade throw.
    bool retract = false;
    bool isreloading = false;
    /// Aim toggle, flipped by the aim button.
    bool aijm = false;

    // ---- other objects ----
    /// Child carrying the grenade thrower, normally inactive.
    ObjectRef grenadethrower;
    /// Child carrying raycastfire.
    ObjectRef rayfirer;
    /// The player object: its controller (as a WeaponCarrier) and weaponselector.
    ObjectRef player;

    /// The clip that the grenade routine waits for on the thrower's Animation.
    static constexpr std::string_view kThrowClip = "throwAnim";
    /// How long the muzzle flash shows, seconds.
    static constexpr float kMuzzleFlashSeconds = 0.05f;
    /// The case's push and spin, in its own axes.
    static constexpr Vec3 kShellForce{30, 80, 0};
    static constexpr Vec3 kShellTorque{500, 20, 800};

    // ---- hooks ----
    /// Takes the spread and fields of view, stops the clips and readies the weapon.
    void start() override;
    /// The per-frame step: zoom, grenade, retract, readout, tilt, aim, magazine, empty, trigger.
    void update() override;
    /// Gives back what a reload or a grenade throw cut short blocked (see the top of this file).
    void onDisable() override;

    // ---- operations ----
    /// "doRetract": plays the put-away clip.
    void doRetract();
    /// Readying, also on "doNormal".
    void onstart();
    /// The on-screen aim button: flips `aijm` while the weapon is held.
    void aim1();
    /// The on-screen grenade button: throws while the weapon is held and no clip plays.
    void granat();
    /// One shot (called by the trigger of the per-frame step).
    void fire();
    /// Starts a reload when no clip plays, `canreload` is set and no reload is under way.
    void reload();

protected:
    /// The kind's magazine display, after the aim step.
    virtual void showMagazine() {}
    /// The kind's own per-frame work (spin, recharge, scope), after the magazine display.
    virtual void kindStep(float /*dt*/) {}
    /// The trigger of the per-frame step: `pulled` is "Shoot" held, or "Jump" held outside a reload.
    virtual void trigger(bool pulled, float /*dt*/) {
        if (pulled && canfire) fire();
    }
    /// Writes the ammunition readout's two numbers into the selector.
    virtual void writeAmmo(weaponselector& sel);
    /// Step 9 of the per-frame step: an empty magazine reloads, or the dry trigger clicks.
    virtual void handleEmptyMagazine();
    /// One round leaves the magazine; a reload is attempted once it is empty.
    virtual void spendRound();
    /// Whether each shot shows the muzzle flash (melee weapons have none).
    [[nodiscard]] virtual bool flashes() const { return true; }
    /// Whether each shot throws out a case (a revolver keeps them in the cylinder).
    [[nodiscard]] virtual bool ejectsCaseOnShot() const { return true; }
    /// The kind's part of readying, after the stop-here check for a reload under way.
    virtual void readyParts() {}
    /// A shot refused because a clip plays.
    virtual void shotHeldBack() {}
    /// Just before a shot goes off.
    virtual void beforeShot() {}
    /// What leaves the barrel, once the kick, the flash and the recoil are under way: the rays (the
    /// "fire" message to the ray firer), or the kind's own projectile.
    virtual void launch();
    /// The kind's reload, once reload() has checked that one may start; `length` is the reload clip's.
    virtual void startReload(float length) = 0;
    /// Whether the kind's shots go through a ray firer, so that a missing one is worth a warning.
    [[nodiscard]] virtual bool tracesRays() const { return true; }
    /// The range a shot's kick along the weapon's z axis is drawn from.
    [[nodiscard]] virtual Vec2 kickRange() const { return {-0.05f, 0.05f}; }
    /// The range the shot sound's pitch is drawn from.
    [[nodiscard]] virtual Vec2 shotPitchRange() const { return {0.9f, 1.1f}; }

    /// Switching, climbing and aiming blocked for `length` seconds while `isreloading` is set.
    Routine setreload(float length);
    /// Moves cartridges from the reserve into the magazine.
    void moveCartridges();
    /// The plain magazine change: switching blocked for the clip, the reload sound and clip, and the
    /// cartridges moved at once.
    void swapMagazine(float length);
    /// Spawns `shell` at `shellPos` and throws it out, as each shot does.
    void throwCase();
    /// The ray firer's hit-scan component, or nullptr.
    [[nodiscard]] raycastfire* rays() const;

    [[nodiscard]] Animation* clips() const;
    [[nodiscard]] weaponselector* selector() const;
    [[nodiscard]] WeaponCarrier* carrier() const;
    /// Plays `sound` on `myAudioSource` as its clip, loop off, volume 1.
    void playOnMyAudio(const AssetRef& sound);
    void warnOnce(unsigned bit, std::string_view what);

private:
    Routine flashthemuzzle();
    Routine ejectshell(float delay);
    Routine setThrowGrenade();
    void startGrenade();
    void zoom(float dt);
    void tilt(float dt);
    void aim(float dt);
    void handleReloadButton();
    void releaseLocks();

    unsigned warned_ = 0;
    bool reloadWanted_ = false;
};

}  // namespace pavouk
