/*
 * Steps a weapon holder hung under a camera under the player and checks the roll and position its
 * sway code gives it. Each test writes the player controller's fields by hand, runs one or more
 * frames and reads the holder's local transform or the sway's own values. The controller is
 * disabled, so no frame overwrites what a test has set. The last two tests leave the roll aside
 * and check the position, through a pause and while walking.
 */
#include "weapons/weapon_root.h"

#include <gtest/gtest.h>

#include <cmath>

#include "physics/character_controller.h"
#include "physics/colliders.h"
#include "player/playercontroller.h"
#include "weapon_world.h"

namespace pavouk::weapons_test {
namespace {

struct WeaponRootTest : WeaponWorld {
    SceneObject& player = world.createObject("Player");
    playercontroller* controller = nullptr;
    SceneObject* root = nullptr;
    WeaponRoot* sway = nullptr;

    // The player is inactive while its children are built, so the sway has its player reference
    // before anything of it runs.
    WeaponRootTest() {
        player.setTag("Player");
        player.setActive(false);
        controller = &player.addComponent<playercontroller>();
        controller->setEnabled(false);  // its fields are set by the tests
        SceneObject& camera = world.createObject("Main Camera", &player);
        camera.transform().setLocalPosition(Vec3(0, 1.75f, 0));
        root = &world.createObject("WeaponRoot", &camera);
        root->transform().setLocalPosition(Vec3(0.1f, -0.2f, 0.3f));
        sway = &root->addComponent<WeaponRoot>();
        sway->player = &player;
        player.setActive(true);
    }
    /// The root's roll in degrees, in (-180, 180].
    [[nodiscard]] float roll() const {
        const float z = quatToEuler(root->transform().localRotation()).z;
        return z > 180 ? z - 360 : z;
    }
};

TEST_F(WeaponRootTest, SidewaysSpeedSetsTheRollTarget) {
    struct Case {
        float sideways;
        bool aimButton;
        float target;
    };
    // Sideways speed times the sway gives the roll: 8 * 10 = 80, or 8 * 4 = 32 while aiming. At
    // 0.2 the target is still 0, at 0.25 it is 2.5.
    const Case cases[] = {
        {0, false, 0},  {0.2f, false, 0}, {-0.2f, false, 0}, {0.25f, false, 2.5f},
        {8, false, 80}, {-8, false, -80}, {8, true, 32},     {-3, true, -12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sideways) + (c.aimButton ? " aiming" : ""));
        controller->localvelocity = Vec3(c.sideways, 0, 0);
        if (c.aimButton) press("Aim");
        world.step(0.125f);  // an eighth of a second: the easing factor reaches 1
        if (c.aimButton) release("Aim");
        EXPECT_FLOAT_EQ(sway->currentrotation, c.target);
        EXPECT_NEAR(roll(), c.target, 1e-3f);
        EXPECT_FLOAT_EQ(sway->currentsway, c.aimButton ? 4.0f : 10.0f);
    }
}

TEST_F(WeaponRootTest, TheAimAxisAimsAndRunningDoesNot) {
    controller->localvelocity = Vec3(5, 0, 0);
    holdAxis("Aim", 0.5f);
    world.step(0.125f);
    EXPECT_FLOAT_EQ(sway->currentrotation, 20);
    // The axis is still held at 0.5, yet running brings the sway back from 4 to 10, so 5 * 10 =
    // 50.
    controller->running = true;
    world.step(0.125f);
    EXPECT_FLOAT_EQ(sway->currentrotation, 50);
}

TEST_F(WeaponRootTest, TheRollEasesInAtMoveSpeedAndPitchAndYawEaseBack) {
    root->transform().setLocalRotation(eulerToQuat(Vec3(10, 20, 0)));
    controller->localvelocity = Vec3(4, 0, 0);
    step();  // factor 8 / 64 = 1/8 of the way
    EXPECT_GT(roll(), 2);
    EXPECT_LT(roll(), 8);
    stepFor(2);
    EXPECT_NEAR(roll(), 40, 0.1f);
    const Vec3 e = quatToEuler(root->transform().localRotation());
    // Euler angles may come back just under 360; the fold turns 359.9 into -0.1, so a small error
    // on either side passes.
    EXPECT_NEAR(std::fmod(e.x + 180, 360) - 180, 0, 0.1f);
    EXPECT_NEAR(std::fmod(e.y + 180, 360) - 180, 0, 0.1f);
    controller->localvelocity = Vec3(0.1f, 0, 0);
    stepFor(2);
    EXPECT_NEAR(roll(), 0, 0.1f);
}

TEST_F(WeaponRootTest, APausedFrameLeavesTheWeaponsWhereTheyAre) {
    step();
    // A speed taken as distance over frame time would divide 3 units by zero here, and one
    // non-finite position would spoil every later eased one.
    player.transform().setPosition(Vec3(0, 3, 0));  // the player moves while time stands
    world.time().timeScale = 0;
    step(3);
    const Vec3 p = root->transform().localPosition();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    world.time().timeScale = 1;
    step(10);
    const Vec3 after = root->transform().localPosition();
    EXPECT_TRUE(std::isfinite(after.x) && std::isfinite(after.y) && std::isfinite(after.z));
    EXPECT_LT(glm::distance(after, Vec3(0.1f, -0.2f, 0.3f)), 0.1f);
}

TEST_F(WeaponRootTest, StepsOnTheGroundBobTheWeapons) {
    auto& mover = player.addComponent<CharacterController>();
    mover.height = 1.8f;
    mover.radius = 0.4f;
    SceneObject& ground = world.createObject("Ground");
    ground.addComponent<BoxCollider>().size = Vec3(100, 1, 100);
    ground.transform().setPosition(Vec3(0, -0.5f, 0));
    // The box's top is at -0.5 + 0.5 = 0 and half the mover's height is 0.9, so the start is 0.05
    // above the ground.
    player.transform().setPosition(Vec3(0, 0.95f, 0));
    sway->bobX = 0.02f;
    sway->bobY = 0.04f;
    physics.syncTransforms();
    step();
    float widest = 0;
    for (int i = 0; i < 64; ++i) {
        // World gravity is zero in these tests, so the small downward part keeps the mover on the
        // ground. Forward it makes 8 units a second.
        mover.move(Vec3(0, -0.05f, 8 * kFrame));
        step();
        widest = std::max(widest, std::abs(root->transform().localPosition().x - 0.1f));
    }
    EXPECT_GT(sway->headbobStepCounter, 1);
    EXPECT_GT(widest, 0.005f);
    EXPECT_LE(widest, 0.02f + 1e-4f);
}

}  // namespace
}  // namespace pavouk::weapons_test
