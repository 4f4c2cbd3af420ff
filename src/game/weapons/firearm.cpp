/*
 * Runs a weapon as a per-frame sequence in which the Animation acts as the clock: a playing clip
 * holds back shots, reloads and new grenade throws. Each frame moves the view and the weapon,
 * deals with the magazine and only then passes the trigger on, so the flags set by earlier steps
 * decide whether a shot goes off. Timed work such as the reload lock, the muzzle flash, case
 * ejection and the grenade throw runs in routines that set state, wait and restore it. Disabling
 * the weapon restores that state as well. Derived kinds change single steps through the virtual
 * hooks.
 */
#include "weapons/firearm.h"

#include <algorithm>

#include "anim/animation.h"
#include "audio/audio_source.h"
#include "input/input_service.h"
#include "physics/rigid_body.h"
#include "render/camera.h"
#include "scene/templates.h"
#include "shared/weapon_carrier.h"
#include "weapons/flamethrower.h"
#include "weapons/raycast_fire.h"
#include "weapons/weapon_selector.h"

namespace pavouk {

namespace {

// Bits of Firearm::warned_, one per reference that can be missing.
enum : unsigned {
    // Warnings that share a bit silence each other, so a new reference needs its own. fire() and
    // reload() share this one because both report the same missing Animation.
    kWarnClips = 1u << 0,
    kWarnRayFirer = 1u << 1,
    kWarnThrower = 1u << 2,
    kWarnSelector = 1u << 3,
    kWarnController = 1u << 4,
    kWarnShell = 1u << 5,
    kWarnMuzzle = 1u << 6,
    kWarnMyAudio = 1u << 7,
    kWarnFireAudio = 1u << 8,
};

}  // namespace

// Defined here and not in the header, so a type other than Firearm that calls it from another
// source file needs an explicit instantiation, like the one for flamethrower below.
template <class T>
void Firearm::describeMachine(TypeBuilder<T>& t) {
    t.field("normalposition", &Firearm::normalposition)
        .field("aimposition", &Firearm::aimposition)
        .field("retractPos", &Firearm::retractPos)
        .field("speed", &Firearm::speed)
        .field("normalFOV", &Firearm::normalFOV)
        .field("aimFOV", &Firearm::aimFOV)
        .field("weaponnormalFOV", &Firearm::weaponnormalFOV)
        .field("weaponaimFOV", &Firearm::weaponaimFOV)
        .field("nextField", &Firearm::nextField)
        .field("weaponnextfield", &Firearm::weaponnextfield)
        .field("weaponcamera", &Firearm::weaponcamera)
        .field("myAudioSource", &Firearm::myAudioSource)
        .field("fireAudioSource", &Firearm::fireAudioSource)
        .field("emptySound", &Firearm::emptySound)
        .field("fireSound", &Firearm::fireSound)
        .field("readySound", &Firearm::readySound)
        .field("reloadSound", &Firearm::reloadSound)
        .field("currentammo", &Firearm::currentammo)
        .field("ammoToReload", &Firearm::ammoToReload)
        .field("ammoToReloadStatic", &Firearm::ammoToReloadStatic)
        .field("projectilecount", &Firearm::projectilecount)
        .field("inaccuracy", &Firearm::inaccuracy)
        .field("spreadNormal", &Firearm::spreadNormal)
        .field("spreadAim", &Firearm::spreadAim)
        .field("force", &Firearm::force)
        .field("damage", &Firearm::damage)
        .field("range", &Firearm::range)
        .field("recoil", &Firearm::recoil)
        .field("fireAnim", &Firearm::fireAnim)
        .field("reloadAnim", &Firearm::reloadAnim)
        .field("readyAnim", &Firearm::readyAnim)
        .field("hideAnim", &Firearm::hideAnim)
        .field("fireAnimSpeed", &Firearm::fireAnimSpeed)
        .field("shell", &Firearm::shell)
        .field("shellPos", &Firearm::shellPos)
        .field("shellejectdelay", &Firearm::shellejectdelay)
        .field("muzzle", &Firearm::muzzle)
        .field("recoilCamera", &Firearm::recoilCamera)
        .field("runXrotation", &Firearm::runXrotation)
        .field("wantedrotation", &Firearm::wantedrotation)
        .field("canaim", &Firearm::canaim)
        .field("canfire", &Firearm::canfire)
        .field("canreload", &Firearm::canreload)
        .field("retract", &Firearm::retract)
        .field("isreloading", &Firearm::isreloading)
        .field("aijm", &Firearm::aijm)
        .field("grenadethrower", &Firearm::grenadethrower)
        .field("rayfirer", &Firearm::rayfirer)
        .field("player", &Firearm::player)
        .operation(msg::doRetract, &Firearm::doRetract)
        .operation(msg::doNormal, &Firearm::onstart)
        .operation("onstart", &Firearm::onstart)
        .operation("aim1", &Firearm::aim1)
        .operation("granat", &Firearm::granat);
}

void Firearm::describe(TypeBuilder<Firearm>& t) {
    describeMachine(t);
    t.field("ammo", &Firearm::ammo);
}

template void Firearm::describeMachine<flamethrower>(TypeBuilder<flamethrower>& t);

// ---- lookups ----

void Firearm::warnOnce(unsigned bit, std::string_view what) {
    // Several callers run every frame, so without the bit the same line would flood the log. The
    // bits belong to one weapon, so a second weapon with the same gap still reports it.
    if (warned_ & bit) return;
    warned_ |= bit;
    world().log().warning(type().name, " on \"", object().name(), "\": ", what);
}

Animation* Firearm::clips() const {
    return getComponent<Animation>();
}

weaponselector* Firearm::selector() const {
    SceneObject* p = player.get();
    return p ? p->getComponent<weaponselector>() : nullptr;
}

raycastfire* Firearm::rays() const {
    SceneObject* r = rayfirer.get();
    return r ? r->getComponent<raycastfire>() : nullptr;
}

WeaponCarrier* Firearm::carrier() const {
    SceneObject* p = player.get();
    return p ? p->getComponent<WeaponCarrier>() : nullptr;
}

void Firearm::playOnMyAudio(const AssetRef& sound) {
    AudioSource* source = myAudioSource.get();
    if (!source) {
        warnOnce(kWarnMyAudio, "no myAudioSource; the ready, reload and empty sounds are silent");
        return;
    }
    // Replaces the source's clip, so a ready sound gives way to a reload sound. Loop and volume
    // are set each time, whatever the source had before.
    source->clip = sound;
    source->loop = false;
    source->volume = 1;
    source->play();
}

// ---- start and readying ----

void Firearm::start() {
    if (!player) {
        for (SceneObject* o = object().parent(); o; o = o->parent())
            if (o->compareTag("Player")) {
                player = o;
                break;
            }
    }
    if (!recoilCamera)
        if (Camera* main = Camera::main(world())) recoilCamera = &main->object();
    // selector() and carrier() both go through player, so these checks must come after the parent
    // search above.
    if (!selector())
        warnOnce(kWarnSelector, "no weaponselector on the player; the ammunition readout stays still");
    if (!carrier()) warnOnce(kWarnController, "no playercontroller on the player");

    // Taken before any reload can change ammoToReload. From here on it also serves as the full
    // magazine size that handleReloadButton() compares against.
    ammoToReloadStatic = ammoToReload;
    // zoom() runs before aim() in a frame, so the first frame already needs real targets; the
    // default of 0 would start narrowing the view.
    nextField = normalFOV;
    weaponnextfield = weaponnormalFOV;
    if (Animation* anim = clips()) anim->stop();
    onstart();
}

void Firearm::onstart() {
    if (AudioSource* s = myAudioSource.get()) s->stop();
    if (AudioSource* s = fireAudioSource.get()) s->stop();
    if (raycastfire* r = rays()) {
        // The ray firer holds its own copies, so changing these fields later has no effect on
        // shots until the next readying.
        r->inaccuracy = inaccuracy;
        r->damage = damage;
        r->range = range;
        r->force = force;
        r->projectilecount = projectilecount;
    } else if (tracesRays()) {
        warnOnce(kWarnRayFirer, "no rayfirer with raycastfire; shots hit nothing");
    }
    Animation* anim = clips();
    if (anim) anim->stop();
    // A reload under way has aiming blocked until its routine ends, so readying stops here and
    // does not set canaim early. After the weapon was put away, releaseLocks() has already cleared
    // the flag and readying runs through.
    if (isreloading) return;
    readyParts();
    playOnMyAudio(readySound);
    if (anim) anim->play(readyAnim);
    canaim = true;
    canfire = true;
}

void Firearm::doRetract() {
    if (Animation* anim = clips()) anim->play(hideAnim);
}

void Firearm::aim1() {
    // Only the wish to aim is flipped; aim() decides each frame whether it takes effect. A weapon
    // that is not active ignores the button.
    if (object().activeInHierarchy()) aijm = !aijm;
}

void Firearm::granat() {
    if (!object().activeInHierarchy()) return;
    const Animation* anim = clips();
    if (!anim || !anim->isPlaying()) startGrenade();
}

// ---- the per-frame step ----

void Firearm::zoom(float dt) {
    // Covers a share of the remaining gap, so the zoom slows as it nears the target: at dt 0.02
    // the share is 0.04, and going from 65 to 45 the first step lands on 64.2. The cap at 1 keeps
    // a frame longer than half a second from overshooting.
    const float k = std::min(2 * dt, 1.0f);
    if (Camera* main = Camera::main(world())) main->fieldOfView += (nextField - main->fieldOfView) * k;
    if (Camera* cam = weaponcamera.get()) cam->fieldOfView += (weaponnextfield - cam->fieldOfView) * k;
}

void Firearm::tilt(float dt) {
    const InputService* input = world().service<InputService>();
    const float my = input ? input->getAxisRaw("Mouse Y") : 0.0f;
    const float mx = input ? input->getAxisRaw("Mouse X") : 0.0f;
    const float sdt = world().time().smoothDeltaTime;
    float x = my * 20 * sdt;
    const float y = mx * 20 * sdt;
    const WeaponCarrier* pc = carrier();
    if (pc && pc->isRunning()) {
        // canfire is rewritten here every frame, so a value set elsewhere lasts only until the
        // next tilt(). A step that must block the shot, such as the dry magazine, has to run after
        // this one and before the trigger.
        canfire = false;
        x += runXrotation;
    } else {
        canfire = true;
    }
    // A target and not an increment: with the mouse at rest it returns to zero, or to runXrotation
    // while running. A mouse value of 1 at a smoothed step of 0.02 gives 0.4 degrees, or 20.4
    // while running with the default tilt.
    wantedrotation = Vec3(x, y, 0);
    Transform& t = transform();
    t.setLocalRotation(slerp(t.localRotation(), eulerToQuat(wantedrotation), std::min(5 * dt, 1.0f)));
}

void Firearm::aim(float dt) {
    const WeaponCarrier* pc = carrier();
    const bool running = pc && pc->isRunning();
    Transform& t = transform();
    // aijm itself is left alone when running, a reload or a throw prevents aiming, so the weapon
    // goes back to the aim position by itself once the block ends.
    if (aijm && canaim && !running) {
        inaccuracy = spreadAim;
        // Moves at most speed * dt and stops at the target. The same move also takes back the
        // random kick that fire() adds to the local z.
        t.setLocalPosition(moveTowards(t.localPosition(), aimposition, speed * dt));
        nextField = aimFOV;
        weaponnextfield = weaponaimFOV;
    } else {
        inaccuracy = spreadNormal;
        t.setLocalPosition(moveTowards(t.localPosition(), normalposition, speed * dt));
        nextField = normalFOV;
        weaponnextfield = weaponnormalFOV;
    }
}

void Firearm::handleEmptyMagazine() {
    if (currentammo > 0) return;
    if (ammo > 0) {
        // Cartridges are back (a box): whatever the dry trigger left in canreload, reload now.
        canreload = true;
        // Called again each frame while the magazine is empty; reload() turns the attempts down
        // until the fire clip has ended.
        reload();
        return;
    }
    // Reached with both magazine and reserve empty. tilt() may have set canfire earlier in this
    // frame, so it is cleared again before the trigger is read.
    canfire = false;
    canreload = false;
    const InputService* input = world().service<InputService>();
    AudioSource* source = myAudioSource.get();
    if (input && input->getButton("Shoot")) {
        if (source) source->playOneShot(emptySound);
    } else if (input && input->getButton("Jump") && source && !source->isPlaying()) {
        source->playOneShot(emptySound);
    } else {
        canreload = true;
    }
}

void Firearm::handleReloadButton() {
    const InputService* input = world().service<InputService>();
    // The press lasts a single frame, while the wait for a clip to end can take many, so it is
    // remembered in reloadWanted_.
    if (input && input->getButtonDown("Reload")) reloadWanted_ = true;
    if (!reloadWanted_) return;
    // Full, or nothing to put in: the press has nothing to do. An empty magazine reloads by itself.
    if (currentammo >= ammoToReloadStatic || ammo <= 0 || currentammo <= 0 || isreloading) {
        reloadWanted_ = false;
        return;
    }
    const Animation* anim = clips();
    if (!anim || anim->isPlaying() || !canreload) return;
    reloadWanted_ = false;
    // Asks only for what is missing: 12 of 20 in the magazine makes this 8. The checks above
    // already cover everything reload() tests, so the reduced amount is not left behind by a
    // refused reload.
    ammoToReload = ammoToReloadStatic - currentammo;
    reload();
}

void Firearm::update() {
    const float dt = world().time().deltaTime;
    zoom(dt);

    const InputService* input = world().service<InputService>();
    if (input && input->getButton("ThrowGrenade")) {
        const Animation* anim = clips();
        if (!anim || !anim->isPlaying()) startGrenade();
    }

    // Repeated each frame until the grenade routine clears retract. Clearing canaim here makes
    // aim(), later in the frame, take its not-aiming branch.
    if (retract) {
        canaim = false;
        Transform& t = transform();
        t.setLocalPosition(moveTowards(t.localPosition(), retractPos, 5 * dt));
        nextField = normalFOV;
        weaponnextfield = weaponnormalFOV;
    }

    // Written before the reload and trigger steps, so a round spent in this frame shows in the
    // readout on the next one.
    if (weaponselector* sel = selector()) writeAmmo(*sel);

    tilt(dt);
    aim(dt);
    showMagazine();
    kindStep(dt);
    handleEmptyMagazine();
    handleReloadButton();

    // Read last, once running and an empty magazine have had their say in canfire. Jump also pulls
    // the trigger, except during a reload.
    const bool shoot = input && input->getButton("Shoot");
    const bool jump = input && input->getButton("Jump");
    trigger(shoot || (jump && !isreloading), dt);
}

void Firearm::writeAmmo(weaponselector& sel) {
    sel.currentammo = currentammo;
    sel.totalammo = ammo;
}

// ---- shot ----

void Firearm::fire() {
    if (!object().activeInHierarchy()) return;
    Animation* anim = clips();
    if (!anim) {
        warnOnce(kWarnClips, "no Animation on the weapon object; it cannot fire or reload");
        return;
    }
    // This check sets the rate of fire: a held trigger calls fire() every frame, but a 0.55 second
    // clip played at 1.1 lets a shot through only about every 0.5 seconds.
    if (anim->isPlaying()) {
        shotHeldBack();
        return;
    }
    beforeShot();

    Transform& t = transform();
    Vec3 p = t.localPosition();
    const Vec2 kick = kickRange();
    // Added to the current position, not to a fixed one, so the kick works the same while aiming;
    // aim() pulls the weapon back over the next frames.
    p.z += world().random().range(kick.x, kick.y);
    t.setLocalPosition(p);

    if (flashes()) startRoutine(flashthemuzzle());
    if (SceneObject* cam = recoilCamera.get()) cam->sendMessage(msg::dorecoil, recoil);
    launch();

    if (AudioSource* source = fireAudioSource.get()) {
        const Vec2 pitch = shotPitchRange();
        source->pitch = world().random().range(pitch.x, pitch.y);
        source->playOneShot(fireSound);
    } else {
        warnOnce(kWarnFireAudio, "no fireAudioSource; shots are silent");
    }

    (*anim)[fireAnim].speed = fireAnimSpeed;
    // Must start before spendRound(): the reload tried there after the last round has to find a
    // clip playing and give way, or it would cut the shot's clip short.
    anim->play(fireAnim);

    if (ejectsCaseOnShot()) startRoutine(ejectshell(shellejectdelay));
    spendRound();
}

void Firearm::spendRound() {
    --currentammo;
    // The fire clip has just started, so this attempt waits: the per-frame step repeats it until
    // the clip is over.
    if (currentammo <= 0) reload();
}

void Firearm::launch() {
    // The local variable is the child object and hides the rays() method; the message goes to the
    // object.
    if (SceneObject* rays = rayfirer.get()) rays->sendMessage(msg::fire);
}

Routine Firearm::flashthemuzzle() {
    SceneObject* flash = muzzle.get();
    if (!flash) {
        warnOnce(kWarnMuzzle, "no muzzle object; shots show no flash");
        co_return;
    }
    // A random roll about z makes successive flashes look different.
    flash->transform().setLocalRotation(eulerToQuat(Vec3(0, 0, world().random().range(0.0f, 360.0f))));
    flash->setActive(true);
    co_await wait(kMuzzleFlashSeconds);
    // Fetched again because the object may have gone during the wait.
    if (SceneObject* f = muzzle.get()) f->setActive(false);
}

Routine Firearm::ejectshell(float delay) {
    co_await wait(delay);
    throwCase();
}

void Firearm::throwCase() {
    // Having no case set is a normal choice and passes silently; a case with no place to appear is
    // reported once.
    if (shell.empty()) return;
    SceneObject* at = shellPos.get();
    TemplateLibrary* templates = world().service<TemplateLibrary>();
    if (!at || !templates) {
        warnOnce(kWarnShell, "no shellPos or no template library; no cases are ejected");
        return;
    }
    SceneObject* copy = templates->spawn(shell, at->transform().position(), at->transform().rotation());
    if (!copy) return;
    if (RigidBody* body = copy->getComponent<RigidBody>()) {
        body->addRelativeForce(kShellForce);
        body->addRelativeTorque(kShellTorque);
    }
}

// ---- reload ----

void Firearm::reload() {
    Animation* anim = clips();
    if (!anim) {
        warnOnce(kWarnClips, "no Animation on the weapon object; it cannot fire or reload");
        return;
    }
    // Callers may try at any time: a refused attempt changes nothing and can simply be repeated.
    if (anim->isPlaying() || !canreload || isreloading) return;
    startReload(anim->clipLength(reloadAnim));
}

void Firearm::swapMagazine(float length) {
    startRoutine(setreload(length));
    playOnMyAudio(reloadSound);
    if (Animation* anim = clips()) anim->play(reloadAnim);
    // The count is full as soon as the change begins; it is the playing reload clip that keeps the
    // trigger from firing those rounds early.
    moveCartridges();
}

void Firearm::moveCartridges() {
    // The reserve limits the move: with 8 wanted and 5 left, 5 go over, so a magazine of 12 ends
    // at 17 and the reserve at 0. The next line but two puts ammoToReload back to a full load
    // after a partial one.
    const int t = std::min(ammoToReload, ammo);
    ammo -= t;
    currentammo += t;
    ammoToReload = ammoToReloadStatic;
}

Routine Firearm::setreload(float length) {
    // Whatever is blocked before the wait must be given back after it, and also in releaseLocks(),
    // which does the same for a weapon put away in mid-reload.
    if (weaponselector* sel = selector()) sel->canswitch = false;
    isreloading = true;
    if (WeaponCarrier* pc = carrier()) pc->allowClimbing(false);
    canaim = false;
    co_await wait(length);
    isreloading = false;
    canaim = true;
    if (weaponselector* sel = selector()) sel->canswitch = true;
    if (WeaponCarrier* pc = carrier()) pc->allowClimbing(true);
}

// ---- grenade ----

void Firearm::startGrenade() {
    if (!grenadethrower) {
        warnOnce(kWarnThrower, "no grenadethrower; the grenade button does nothing");
        return;
    }
    startRoutine(setThrowGrenade());
}

Routine Firearm::setThrowGrenade() {
    SceneObject* thrower = grenadethrower.get();
    if (!thrower) co_return;
    retract = true;
    // The thrower is normally inactive, so it is switched on before the message goes out.
    thrower->setActive(true);
    thrower->broadcastMessage(msg::throwstuff, Receiver::Required);
    const Animation* throwClips = thrower->getComponent<Animation>();
    // The throw lasts as long as the thrower's own clip, not one of the weapon's; without an
    // Animation there the wait is 0.
    co_await wait(throwClips ? throwClips->clipLength(kThrowClip) : 0.0f);
    retract = false;
    // update() clears canaim in each frame of the retract, so it has to be set again once retract
    // is off.
    canaim = true;
    if (SceneObject* t = grenadethrower.get()) t->setActive(false);
}

// ---- put away ----

void Firearm::releaseLocks() {
    // Locks are released only if this weapon's reload set them, so a block placed by something
    // else is not lifted when an idle weapon is put away.
    if (isreloading) {
        isreloading = false;
        canaim = true;
        if (weaponselector* sel = selector()) sel->canswitch = true;
        if (WeaponCarrier* pc = carrier()) pc->allowClimbing(true);
    }
    if (retract) {
        retract = false;
        canaim = true;
    }
    // Switched off without a condition, as the weapon may be put away during a flash or a throw.
    if (SceneObject* flash = muzzle.get()) flash->setActive(false);
    if (SceneObject* thrower = grenadethrower.get()) thrower->setActive(false);
}

void Firearm::onDisable() {
    // Drops a remembered press, so the weapon does not reload from it when it is next taken out.
    reloadWanted_ = false;
    releaseLocks();
}

}  // namespace pavouk
