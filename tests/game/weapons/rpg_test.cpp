/*
 * Fires the rocket launcher and runs the world frame by frame to check that ammunition, rocket
 * model, reload flag and the selector's permission to switch change at the right moments. The
 * fixture hangs the weapon under a player whose controller and selector are disabled, and
 * activates the player once the fields are filled in. Tests using it begin after the ready clip
 * with one rocket loaded and ten in reserve. A shot empties the tube at once; when the fire clip
 * is over, the reload moves a rocket across and brings the model back later in its own clip.
 */
#include "weapons/rpg.h"
#include "destruction/destruction_fixture.h"
#include "player/ammo.h"
#include "player/playercontroller.h"
#include "weapons/weapon_selector.h"

namespace pavouk::destruction_test {
namespace {

// The clips are made with these lengths and the frame counts below are computed from them, so both
// change together.
constexpr float kFireClip = 0.5f;
constexpr float kReloadClip = 1.0f;

/// The launcher in the player's hands: a player with a disabled controller and selector (only the
/// weapon runs), the weapon with its clips, sources, rocket model and launch point.
struct LauncherTest : DestructionWorld {
    SceneObject& player = object("Player");
    weaponselector* selector = nullptr;
    SceneObject* weapon = nullptr;
    RPG* rpg = nullptr;
    Animation* clips = nullptr;
    SceneObject* model = nullptr;
    SceneObject* launchPoint = nullptr;

    LauncherTest() {
        writeTemplate("templates/flying_rocket.json", "FlyingRocket", "[]");
        player.setTag("Player");
        // Stays inactive while it is put together, so the weapon does not start up with half its
        // fields unset.
        player.setActive(false);
        player.addComponent<playercontroller>().setEnabled(false);
        selector = &player.addComponent<weaponselector>();
        selector->setEnabled(false);
        weapon = &object("arms@rpg", {0, 1.5f, 0}, &player);
        clips = &weapon->addComponent<Animation>();
        clips->playAutomatically = false;
        clips->addClip(silentClip("fire", kFireClip));
        clips->addClip(silentClip("reload", kReloadClip));
        clips->addClip(silentClip("ready", 0.25f));
        for (int i = 0; i < 2; ++i) weapon->addComponent<AudioSource>().playOnAwake = false;
        rpg = &weapon->addComponent<RPG>();
        rpg->player = &player;
        rpg->myAudioSource = weapon->getComponents<AudioSource>()[0];
        rpg->fireAudioSource = weapon->getComponents<AudioSource>()[1];
        rpg->fireSound = {"sounds/rocket_launch.json"};
        rpg->reloadSound = {"sounds/reload.json"};
        rpg->fireAnim = "fire";
        rpg->reloadAnim = "reload";
        rpg->readyAnim = "ready";
        rpg->fireAnimSpeed = 1;
        rpg->currentammo = 1;
        rpg->ammo = 10;
        model = &object("Rocket", Vec3(0), weapon);
        rpg->rocket = model;
        launchPoint = &object("Launch", {0.2f, 1.5f, 1}, weapon);
        // Turned by 30 degrees so that a rocket spawned without the launch point's rotation fails
        // the angle check.
        launchPoint->transform().setRotation(eulerToQuat({0, 30, 0}));
        rpg->projectilePos = launchPoint;
        rpg->projectile = {"templates/flying_rocket.json"};
        for (int i = 0; i < 3; ++i) selector->Weapons.emplace_back(weapon);
        player.setActive(true);
        steps(20);  // past the ready clip
    }
};

TEST_F(LauncherTest, DefaultsMoveOneRocketPerReload) {
    // Made outside the fixture, so these are the values the class itself starts with.
    RPG fresh;
    EXPECT_EQ(fresh.ammoToReload, 1);
    EXPECT_EQ(fresh.ammoToReloadStatic, 1);
}

TEST_F(LauncherTest, ShotLaunchesARocketAndReloadRefillsAtOnce) {
    ASSERT_TRUE(model->activeSelf());
    rpg->fire();
    EXPECT_FALSE(model->activeSelf()) << "the rocket leaves the tube";
    const auto flying = named("FlyingRocket");
    ASSERT_EQ(flying.size(), 1u);
    // At the launch point, give or take the launcher's kick of at most 0.05.
    EXPECT_LT(glm::length(flying[0]->transform().position() - launchPoint->transform().position()), 0.051f);
    EXPECT_LT(angleBetween(flying[0]->transform().rotation(), launchPoint->transform().rotation()), 1e-2f);
    EXPECT_EQ(rpg->currentammo, 0);
    // The shot uses the loaded rocket only; the reserve changes when the reload starts.
    EXPECT_EQ(rpg->ammo, 10);

    // The reload waits for the fire clip, then moves the rocket in the frame it starts.
    int frames = 0;
    // The limit of 100 frames ends the loop if no reload ever starts, and the time check below
    // then fails.
    while (rpg->currentammo == 0 && frames < 100) {
        steps(1);
        ++frames;
    }
    EXPECT_NEAR(frames * kDt, kFireClip, 2 * kDt);
    EXPECT_EQ(rpg->currentammo, 1);
    EXPECT_EQ(rpg->ammo, 9);
    // The ammunition has already moved, but the reload counts as running, and blocks switching,
    // until its clip ends.
    EXPECT_TRUE(rpg->isreloading);
    EXPECT_FALSE(selector->canswitch);

    // The model comes back 40 % into the reload clip.
    steps(static_cast<int>(0.4f * kReloadClip / kDt) - 2);
    EXPECT_FALSE(model->activeSelf());
    // The check before was two frames short of the 40 % mark and this one is a frame past it, so
    // the model has to return within these three frames.
    steps(3);
    EXPECT_TRUE(model->activeSelf());
    // The remaining 60 % of the clip, counted from a frame past the mark, ends just after the clip
    // does.
    steps(static_cast<int>(0.6f * kReloadClip / kDt));
    EXPECT_FALSE(rpg->isreloading);
    EXPECT_TRUE(selector->canswitch);
}

TEST_F(LauncherTest, KickAlwaysPullsTheLauncherBack) {
    const Vec3 rest = weapon->transform().localPosition();
    // Six shots take the loaded rocket and five of the ten in reserve, so the launcher cannot run
    // dry in this loop.
    for (int shot = 0; shot < 6; ++shot) {
        steps(100);  // past the fire clip and the reload
        // Puts the weapon back so that each kick is measured from the same place and earlier ones
        // do not add up.
        weapon->transform().setLocalPosition(rest);
        ASSERT_EQ(rpg->currentammo, 1);
        rpg->fire();
        const float kick = weapon->transform().localPosition().z - rest.z;
        // The kick goes toward -z by 0.01 to 0.05. The small margin only absorbs float rounding.
        EXPECT_GE(kick, -0.05f - 1e-6f) << "shot " << shot;
        EXPECT_LE(kick, -0.01f + 1e-6f) << "shot " << shot;
    }
}

TEST_F(LauncherTest, EmptyLauncherReloadsTheFrameAfterAnAmmunitionBox) {
    rpg->ammo = 0;
    rpg->fire();
    // Long enough for the fire clip to end; with nothing in reserve the launcher must stay empty.
    steps(60);
    ASSERT_EQ(rpg->currentammo, 0);
    ASSERT_EQ(rpg->ammo, 0);

    SceneObject& box = object("AmmoBox", {0, 0, 3});
    box.addComponent<BoxCollider>().isTrigger = true;
    Ammo& ammoBox = box.addComponent<Ammo>();
    auto& playerCollider = player.addComponent<CapsuleCollider>();
    // Called directly, so no physics contact has to be staged and the pickup happens at a known
    // moment between two frames.
    ammoBox.onTriggerEnter(playerCollider);
    EXPECT_EQ(rpg->ammo, 10);
    // The waiting launcher notices the new reserve in the very next frame: 10 becomes 9 and the
    // tube holds 1.
    steps(1);
    EXPECT_EQ(rpg->currentammo, 1);
    EXPECT_EQ(rpg->ammo, 9);
}

}  // namespace
}  // namespace pavouk::destruction_test
