#pragma once
// One firearm in the player's hands, built in code: the player (a disabled playercontroller and
// weaponselector, so that only the weapon runs), the main camera with a recoil probe, the weapon
// camera, and the weapon with its clips, sources, ray firer, muzzle, case position, thrower and
// magazine models.

#include <array>
#include <string>

#include "player/playercontroller.h"
#include "render/camera.h"
#include "weapon_world.h"
#include "weapons/firearm.h"
#include "weapons/generic_shooter.h"
#include "weapons/machine_gun.h"
#include "weapons/raycast_fire.h"
#include "weapons/weapon_selector.h"

namespace pavouk::weapons_test {

/// Receives "throwstuff" as the grenade thrower would.
class ThrowProbe : public Component {
public:
    static constexpr std::string_view kTypeName = "ThrowProbe";
    static void describe(TypeBuilder<ThrowProbe>& t) {
        t.operation(msg::throwstuff, &ThrowProbe::throwstuff);
    }
    int throws = 0;
    void throwstuff() { ++throws; }
};

// Clip lengths of the test weapon, whole numbers of frames at kFrame.
inline constexpr float kFireClip = 0.25f;
inline constexpr float kReloadClip = 1.0f;
inline constexpr float kReadyClip = 0.5f;
inline constexpr float kHideClip = 0.25f;
inline constexpr float kThrowClip = 0.5f;

template <class Gun>
struct FirearmRig : WeaponWorld {
    SceneObject& player = world.createObject("Player");
    playercontroller* controller = nullptr;
    weaponselector* selector = nullptr;
    SceneObject* camera = nullptr;
    RecoilProbe* recoil = nullptr;
    Camera* mainCamera = nullptr;
    Camera* weaponCamera = nullptr;
    SceneObject* weapon = nullptr;
    Gun* gun = nullptr;
    Animation* anim = nullptr;
    AudioSource* myAudio = nullptr;
    AudioSource* fireAudio = nullptr;
    SceneObject* rayFirer = nullptr;
    ShotProbe* shots = nullptr;
    SceneObject* muzzle = nullptr;
    SceneObject* thrower = nullptr;
    ThrowProbe* throwProbe = nullptr;
    SceneObject* magazine = nullptr;        // genericShooter's clipShell
    std::array<SceneObject*, 8> bullets{};  // machinegun's cartridge models

    FirearmRig() {
        player.setTag("Player");
        player.setActive(false);
        controller = &player.addComponent<playercontroller>();
        selector = &player.addComponent<weaponselector>();

        camera = &world.createObject("Main Camera", &player);
        camera->setTag("MainCamera");
        mainCamera = &camera->addComponent<Camera>();
        mainCamera->fieldOfView = 65;
        recoil = &camera->addComponent<RecoilProbe>();
        SceneObject& wc = world.createObject("WeaponCamera", camera);
        weaponCamera = &wc.addComponent<Camera>();
        weaponCamera->fieldOfView = 32;

        weapon = &world.createObject("arms@test", camera);
        anim = &weapon->addComponent<Animation>();
        anim->playAutomatically = false;
        anim->addClip(clip("fire", kFireClip));
        anim->addClip(clip("reload", kReloadClip));
        anim->addClip(clip("ready", kReadyClip));
        anim->addClip(clip("hide", kHideClip));
        myAudio = &weapon->addComponent<AudioSource>();
        myAudio->playOnAwake = false;
        fireAudio = &weapon->addComponent<AudioSource>();
        fireAudio->playOnAwake = false;
        sound("test/ready", 0.2f);
        sound("test/reload", 0.2f);
        sound("test/empty", 0.05f);
        sound("test/shot", 0.1f);

        gun = &weapon->addComponent<Gun>();
        gun->player = &player;
        gun->recoilCamera = camera;
        gun->weaponcamera = weaponCamera;
        gun->myAudioSource = myAudio;
        gun->fireAudioSource = fireAudio;
        gun->readySound = {"test/ready"};
        gun->reloadSound = {"test/reload"};
        gun->emptySound = {"test/empty"};
        gun->fireSound = {"test/shot"};
        gun->fireAnim = "fire";
        gun->reloadAnim = "reload";
        gun->readyAnim = "ready";
        gun->hideAnim = "hide";
        gun->fireAnimSpeed = 1;

        SceneObject& model = world.createObject("Model", weapon);
        rayFirer = &world.createObject("RayFirer", weapon);
        rayFirer->addComponent<raycastfire>();
        shots = &rayFirer->addComponent<ShotProbe>();
        gun->rayfirer = rayFirer;
        muzzle = &world.createObject("Muzzle", weapon);
        muzzle->setActive(false);
        gun->muzzle = muzzle;
        SceneObject& shellPos = world.createObject("ShellPos", weapon);
        gun->shellPos = &shellPos;
        thrower = &world.createObject("GrenadeThrower", weapon);
        auto& throwClips = thrower->addComponent<Animation>();
        throwClips.playAutomatically = false;
        throwClips.addClip(clip("throwAnim", kThrowClip));
        throwProbe = &thrower->addComponent<ThrowProbe>();
        thrower->setActive(false);
        gun->grenadethrower = thrower;

        if constexpr (std::is_same_v<Gun, genericShooter>) {
            magazine = &world.createObject("Magazine", &model);
            gun->clipShell = magazine;
        } else if constexpr (std::is_same_v<Gun, machinegun>) {
            ObjectRef machinegun::*refs[] = {&machinegun::bullet1, &machinegun::bullet2, &machinegun::bullet3,
                                             &machinegun::bullet4, &machinegun::bullet5, &machinegun::bullet6,
                                             &machinegun::bullet7, &machinegun::bullet8};
            for (int i = 0; i < 8; ++i) {
                bullets[i] = &world.createObject("bullet" + std::to_string(i + 1), &model);
                gun->*refs[i] = bullets[i];
            }
        }

        for (int i = 0; i < 3; ++i) selector->Weapons.emplace_back(weapon);
        // Only the weapon runs: the player's own frame and the selector's switching stay out of it.
        controller->setEnabled(false);
        selector->setEnabled(false);
        player.setActive(true);
    }

    /// Steps past the ready clip that the weapon plays when it starts.
    void ready() {
        step();
        stepFor(kReadyClip + kFrame);
    }
    /// Holds "Shoot" until `count` more shots have gone off (at most `limit` frames).
    void shoot(int count, int limit = 4000) {
        const int target = shots->shots + count;
        press("Shoot");
        for (int i = 0; i < limit && shots->shots < target; ++i) step();
        release("Shoot");
    }
    /// Steps until a reload is under way (at most `limit` frames); false if none started.
    bool stepUntilReloading(int limit = 200) {
        for (int i = 0; i < limit && !gun->isreloading; ++i) step();
        return gun->isreloading;
    }
};

}  // namespace pavouk::weapons_test
