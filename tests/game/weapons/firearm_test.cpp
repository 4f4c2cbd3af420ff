// What the automatic and the generic firearm share: the trigger, the clip that paces it, the dry
// weapon, aiming, running, the grenade throw, what a shot sends and spawns, and being put away.

#include <gtest/gtest.h>

#include <cmath>

#include "firearm_rig.h"
#include "physics/colliders.h"
#include "physics/rigid_body.h"

namespace pavouk::weapons_test {
namespace {

// The base class depends on the template parameter, so its members are not found by plain name;
// that is why the tests reach them through this->.
template <class Gun>
struct FirearmTest : FirearmRig<Gun> {};

using Kinds = ::testing::Types<machinegun, genericShooter>;
TYPED_TEST_SUITE(FirearmTest, Kinds);

// The trigger is pressed while the ready clip runs. Just before the clip's end no shot has gone
// off; three frames later the held trigger has fired once, and the 0.25 s fire clip holds back a
// second shot.
TYPED_TEST(FirearmTest, TheReadyClipHoldsTheTriggerBack) {
    this->step();
    EXPECT_TRUE(this->anim->isPlaying("ready"));
    this->press("Shoot");
    this->stepFor(kReadyClip - 2 * kFrame);
    EXPECT_EQ(this->shots->shots, 0);
    this->stepFor(3 * kFrame);
    EXPECT_EQ(this->shots->shots, 1);
}

TYPED_TEST(FirearmTest, AShotKicksTheCameraFlashesTheMuzzleAndSpendsACartridge) {
    this->gun->recoil = 7;
    this->gun->currentammo = 12;
    this->ready();
    const float zBefore = this->weapon->transform().localPosition().z;
    this->shoot(1);
    EXPECT_EQ(this->recoil->kicks, std::vector<float>{7.0f});
    EXPECT_EQ(this->gun->currentammo, 11);
    EXPECT_TRUE(this->muzzle->activeSelf());
    EXPECT_TRUE(this->fireAudio->isPlaying());
    EXPECT_GE(this->fireAudio->pitch, 0.9f);
    EXPECT_LE(this->fireAudio->pitch, 1.1f);
    // The kick moves the weapon by up to 0.05 along z; the aim step pulls it back at `speed` units/s.
    EXPECT_LE(std::abs(this->weapon->transform().localPosition().z - zBefore), 0.05f + kFrame);
    this->stepFor(Firearm::kMuzzleFlashSeconds + 2 * kFrame);
    EXPECT_FALSE(this->muzzle->activeSelf());
}

TYPED_TEST(FirearmTest, TheFireClipSetsTheRateOfFire) {
    for (float speed : {1.0f, 2.0f}) {
        SCOPED_TRACE(speed);
        this->gun->fireAnimSpeed = speed;
        // Plenty of cartridges, so no reload interrupts the two seconds of fire.
        this->gun->currentammo = 1000;
        this->ready();
        const int before = this->shots->shots;
        this->press("Shoot");
        this->stepFor(2);
        this->release("Shoot");
        this->stepFor(kFireClip + kFrame);
        // One shot at once, then one each time the clip (length ÷ speed) has run out.
        const int expected = static_cast<int>(2 / (kFireClip / speed)) + 1;
        EXPECT_NEAR(this->shots->shots - before, expected, 1);
    }
}

// With both magazine and reserve at 0, the held trigger plays the click and leaves canfire and
// canreload false; letting go sets canreload again. Jump works as a second trigger and clicks in
// the same way.
TYPED_TEST(FirearmTest, ADryWeaponClicksAndNeverFires) {
    this->gun->currentammo = 0;
    this->gun->ammo = 0;
    this->ready();
    this->press("Shoot");
    this->step(3);
    EXPECT_EQ(this->shots->shots, 0);
    EXPECT_TRUE(this->myAudio->isPlaying());
    EXPECT_FALSE(this->gun->canfire);
    EXPECT_FALSE(this->gun->canreload);
    this->release("Shoot");
    this->step();
    EXPECT_TRUE(this->gun->canreload);

    this->stepFor(0.2f);  // the click has ended
    EXPECT_FALSE(this->myAudio->isPlaying());
    this->press("Jump");
    this->step();
    EXPECT_TRUE(this->myAudio->isPlaying());
    EXPECT_EQ(this->shots->shots, 0);
}

TYPED_TEST(FirearmTest, AnAmmunitionBoxEndsTheDryStateEvenWithTheTriggerHeld) {
    this->gun->currentammo = 0;
    this->gun->ammo = 0;
    this->ready();
    this->press("Shoot");
    this->step(2);
    ASSERT_FALSE(this->gun->canreload);
    // The trigger is still down and canreload false, yet the new reserve alone must start the
    // reload. The magazine then takes 20 of the 100, which leaves 80.
    this->gun->ammo += 100;  // what a box does
    this->step();
    EXPECT_TRUE(this->gun->isreloading);
    this->release("Shoot");
    this->stepFor(kReloadClip + kFrame);
    EXPECT_EQ(this->gun->currentammo, 20);
    EXPECT_EQ(this->gun->ammo, 80);
}

TYPED_TEST(FirearmTest, JumpFiresOnlyOutsideAReloadWhileShootIsHeldBackOnlyByTheClip) {
    this->ready();
    // Set by hand with no clip playing, this separates the two conditions: Jump is stopped by the
    // flag, while Shoot looks at the clip and fires.
    this->gun->isreloading = true;  // a reload whose clip has ended early
    this->press("Jump");
    this->step(4);
    EXPECT_EQ(this->shots->shots, 0);
    this->release("Jump");
    this->press("Shoot");
    this->step();
    EXPECT_EQ(this->shots->shots, 1);
    this->release("Shoot");
    this->gun->isreloading = false;
    this->stepFor(kFireClip + kFrame);
    this->press("Jump");
    this->step();
    EXPECT_EQ(this->shots->shots, 2);
}

TYPED_TEST(FirearmTest, AReloadBlocksSwitchingClimbingAndAimingForItsClip) {
    // One cartridge, so a single shot empties the magazine and the reload follows by itself.
    this->gun->currentammo = 1;
    this->ready();
    this->selector->canswitch = true;
    this->shoot(1);
    ASSERT_TRUE(this->stepUntilReloading());
    EXPECT_FALSE(this->selector->canswitch);
    EXPECT_FALSE(this->controller->canclimb);
    EXPECT_FALSE(this->gun->canaim);
    this->stepFor(kReloadClip - 2 * kFrame);
    EXPECT_TRUE(this->gun->isreloading);
    EXPECT_FALSE(this->selector->canswitch);
    this->stepFor(3 * kFrame);
    EXPECT_FALSE(this->gun->isreloading);
    EXPECT_TRUE(this->selector->canswitch);
    EXPECT_TRUE(this->controller->canclimb);
    EXPECT_TRUE(this->gun->canaim);
}

// The selector is disabled in this rig, so its own frame plays no part in the two numbers read
// here.
TYPED_TEST(FirearmTest, TheWeaponWritesTheReadoutEveryFrame) {
    this->gun->currentammo = 13;
    this->gun->ammo = 77;
    this->step();
    EXPECT_EQ(this->selector->currentammo, 13);
    EXPECT_EQ(this->selector->totalammo, 77);
    this->gun->ammo = 5;
    this->step();
    EXPECT_EQ(this->selector->totalammo, 5);
}

TYPED_TEST(FirearmTest, AimingMovesAtSpeedNarrowsBothViewsAndReachesTheRaysAtTheNextReadying) {
    this->gun->aimposition = Vec3(0, 0, 1);
    this->gun->speed = 1;
    this->gun->spreadAim = 0.01f;
    this->ready();
    auto* rays = this->rayFirer->template getComponent<raycastfire>();
    const float readiedSpread = rays->inaccuracy;

    this->gun->aim1();
    EXPECT_TRUE(this->gun->aijm);
    // Half a second at 1 unit a second covers half of the way to z = 1. The views narrow gradually
    // from 65 and 32 toward 45 and 20, so the check asks that they are well on their way.
    this->stepFor(0.5f);
    EXPECT_NEAR(this->weapon->transform().localPosition().z, 0.5f, 2 * kFrame);
    EXPECT_FLOAT_EQ(this->gun->nextField, 45);
    EXPECT_FLOAT_EQ(this->gun->weaponnextfield, 20);
    EXPECT_LT(this->mainCamera->fieldOfView, 60);
    EXPECT_LT(this->weaponCamera->fieldOfView, 30);
    EXPECT_FLOAT_EQ(this->gun->inaccuracy, 0.01f);
    // The gun's own spread has already changed, but the ray firer keeps the old value until
    // doNormal hands it over.
    EXPECT_FLOAT_EQ(rays->inaccuracy, readiedSpread);
    this->weapon->broadcastMessage(msg::doNormal);
    EXPECT_FLOAT_EQ(rays->inaccuracy, 0.01f);

    this->weapon->setActive(false);
    this->gun->aim1();  // a weapon that is put away ignores the button
    EXPECT_TRUE(this->gun->aijm);
}

TYPED_TEST(FirearmTest, RunningHoldsFireAndAimAndTiltsTheWeapon) {
    this->gun->aimposition = Vec3(0, 0, 1);
    this->ready();
    this->controller->running = true;
    // Aiming is asked for, yet the weapon must stay at z = 0 while the player runs. The tilt heads
    // for 20 degrees about x and has passed 15 after half a second.
    this->gun->aijm = true;
    this->press("Shoot");
    this->stepFor(0.5f);
    EXPECT_EQ(this->shots->shots, 0);
    EXPECT_FLOAT_EQ(this->gun->wantedrotation.x, 20);
    EXPECT_NEAR(this->weapon->transform().localPosition().z, 0, 1e-5f);
    EXPECT_GT(quatToEuler(this->weapon->transform().localRotation()).x, 15);
}

TYPED_TEST(FirearmTest, TheGrenadeButtonRetractsTheWeaponForTheThrowClip) {
    this->gun->retractPos = Vec3(0, -1, 0);
    this->ready();
    this->press("ThrowGrenade");
    this->step();
    this->release("ThrowGrenade");
    EXPECT_TRUE(this->gun->retract);
    EXPECT_TRUE(this->thrower->activeSelf());
    EXPECT_EQ(this->throwProbe->throws, 1);
    this->stepFor(0.1f);
    EXPECT_LT(this->weapon->transform().localPosition().y, -0.2f);
    EXPECT_FALSE(this->gun->canaim);
    // With the 0.1 s above this passes the end of the 0.5 s throw clip, after which aiming is
    // allowed again and the thrower is hidden.
    this->stepFor(kThrowClip);
    EXPECT_FALSE(this->gun->retract);
    EXPECT_TRUE(this->gun->canaim);
    EXPECT_FALSE(this->thrower->activeSelf());

    this->shoot(1);
    this->gun->granat();  // the fire clip plays: no throw
    EXPECT_FALSE(this->gun->retract);
}

TYPED_TEST(FirearmTest, PutAwayMidReloadOrMidThrowTheWeaponGivesBackWhatItBlocked) {
    this->gun->currentammo = 1;
    this->ready();
    this->selector->canswitch = true;
    this->shoot(1);
    ASSERT_TRUE(this->stepUntilReloading());
    // No step follows before the checks: putting the weapon away has to release switching,
    // climbing and aiming right then, not when the reload would have ended.
    this->weapon->setActive(false);
    EXPECT_FALSE(this->gun->isreloading);
    EXPECT_TRUE(this->selector->canswitch);
    EXPECT_TRUE(this->controller->canclimb);
    EXPECT_TRUE(this->gun->canaim);
    this->weapon->setActive(true);
    this->weapon->broadcastMessage(msg::doNormal);
    EXPECT_TRUE(this->anim->isPlaying("ready"));  // not skipped as for a reload still under way

    // The throw needs a moment with no clip playing, so both the ready clip and the reload after
    // it are waited out.
    this->stepFor(kReadyClip + kReloadClip + 2 * kFrame);  // the magazine is refilled meanwhile
    ASSERT_FALSE(this->anim->isPlaying());
    this->press("ThrowGrenade");
    this->step();
    this->release("ThrowGrenade");
    ASSERT_TRUE(this->gun->retract);
    this->weapon->setActive(false);
    EXPECT_FALSE(this->gun->retract);
    EXPECT_FALSE(this->thrower->activeSelf());
    EXPECT_FALSE(this->muzzle->activeSelf());
    this->weapon->setActive(true);
    this->step();
    EXPECT_FALSE(this->thrower->activeSelf());
    EXPECT_FALSE(this->gun->retract);
}

TYPED_TEST(FirearmTest, EachShotEjectsACasePushedInItsOwnAxes) {
    // Gravity is off so that the push alone gives the case its velocity.
    this->writeContent("templates/case.json", R"({"object": {"name": "case", "components": [
        {"type": "RigidBody", "mass": 0.5, "useGravity": false},
        {"type": "BoxCollider", "size": [0.01, 0.01, 0.03]}]}})");
    this->gun->shell = {"templates/case.json"};
    this->gun->shellejectdelay = 0.25f;
    SceneObject* at = this->gun->shellPos.get();
    // An offset and a quarter turn keep the case's position and axes apart from the world's, so a
    // push in world axes would fail the direction check.
    at->transform().setLocalPosition(Vec3(3, 0, 0));
    at->transform().setLocalRotation(eulerToQuat(Vec3(0, 90, 0)));
    this->ready();
    this->shoot(1);
    this->stepFor(0.25f - 2 * kFrame);
    EXPECT_TRUE(this->named("case").empty());
    this->stepFor(3 * kFrame);
    const auto cases = this->named("case");
    ASSERT_EQ(cases.size(), 1u);
    EXPECT_NEAR(glm::distance(cases[0]->transform().position(), at->transform().position()), 0, 0.2f);
    // A push turns into velocity when physics steps, so one fixed step runs before the reading.
    this->physics.fixedStep(this->world, 1.0f / 60.0f);
    const Vec3 v = cases[0]->template getComponent<RigidBody>()->velocity();
    // (30, 80, 0) in the case's axes: its x axis points along world -z here.
    const Vec3 along = glm::normalize(at->transform().rotation() * Firearm::kShellForce);
    EXPECT_GT(glm::length(v), 0.1f);
    EXPECT_NEAR(glm::dot(glm::normalize(v), along), 1.0f, 0.02f);
}

}  // namespace
}  // namespace pavouk::weapons_test
