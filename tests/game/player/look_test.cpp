// Looking around: the body's yaw and the camera's pitch, aiming sensitivity, the pitch limits, the
// recoil kick and the pointer lock.

#include "player_fixture.h"

namespace pavouk::player_test {
namespace {

struct Look : PlayerWorld {
    Rig rig;
    void SetUp() override {
        floor();
        rig = makeRig({0, 0, 0});
        steps(1);
    }
    [[nodiscard]] float yaw() const { return rig.player->transform().localEulerAngles().y; }
    void look(float x, float y) { script.at(input.frame()).axis("Mouse X", x).axis("Mouse Y", y); }
};

TEST_F(Look, AimingLowersBothSensitivitiesFromSixToTwo) {
    for (const bool aiming : {false, true}) {
        SCOPED_TRACE(aiming);
        if (aiming) script.at(input.frame()).buttonDown("Aim");
        look(10, 4);
        steps(1);
        const float yaw0 = yaw();
        const float pitch0 = rig.pitch->rotationY;
        steps(1);
        const float sens = aiming ? 2.0f : 6.0f;
        EXPECT_EQ(rig.turning->sensitivityX, sens);
        EXPECT_EQ(rig.pitch->sensitivityY, sens);
        EXPECT_NEAR(yaw() - yaw0, 10 * sens * 0.5f * kDt, 1e-3f);
        EXPECT_NEAR(rig.turning->rotationX, 10 * sens * 0.5f * kDt, 1e-5f);
        EXPECT_NEAR(rig.pitch->rotationY - pitch0, 4 * sens * 0.5f * kDt, 1e-5f);
        look(0, 0);
        steps(1);
    }
}

TEST_F(Look, TheBodyOnlyEverTurnsAboutTheVertical) {
    rig.player->transform().setLocalEulerAngles({10, 30, 5});
    steps(1);
    const Vec3 e = rig.player->transform().localEulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
    EXPECT_NEAR(e.y, 30, 1e-3f);
}

TEST_F(Look, PitchStopsAtTheLimitsAndTurnsBackAtOnce) {
    for (const float direction : {1.0f, -1.0f}) {
        SCOPED_TRACE(direction);
        look(0, 500 * direction);
        steps(60);
        EXPECT_EQ(rig.pitch->rotationY, 70 * direction);
        EXPECT_NEAR(deltaAngle(rig.camera->transform().localEulerAngles().x, -70 * direction), 0, 1e-2f);
        look(0, -10 * direction);
        steps(1);
        EXPECT_NEAR(rig.pitch->rotationY, 70 * direction - 10 * direction * 6 * 0.5f * kDt, 1e-4f)
            << "no overshoot was stored";
    }
}

TEST_F(Look, RecoilRaisesTheViewButNeverBeyondTheLimit) {
    rig.pitch->dorecoil(10);
    EXPECT_NEAR(rig.pitch->rotationY, 10.0f / 3, 1e-4f);
    steps(1);
    EXPECT_NEAR(deltaAngle(rig.camera->transform().localEulerAngles().x, -10.0f / 3), 0, 1e-3f);

    rig.pitch->rotationY = 70;
    rig.camera->sendMessage(msg::dorecoil, 10.0f);
    steps(1);
    EXPECT_EQ(rig.pitch->rotationY, 70);
    EXPECT_NEAR(deltaAngle(rig.camera->transform().localEulerAngles().x, -70), 0, 1e-2f);
}

TEST_F(Look, ThePointerIsHeldWhileTheGameRunsAndFreedWhileItStands) {
    EXPECT_TRUE(input.cursorLocked());
    world.time().timeScale = 0;
    steps(1);
    EXPECT_FALSE(input.cursorLocked());
    world.time().timeScale = 1;
    steps(1);
    EXPECT_TRUE(input.cursorLocked());
}

TEST_F(Look, AClimbingPlayerStopsTurning) {
    rig.turning->setEnabled(false);
    look(50, 0);
    const float yaw0 = yaw();
    steps(1);
    // The ground frame enables it again, but only after this frame's yaw step was skipped.
    EXPECT_NEAR(yaw(), yaw0, 1e-4f);
    EXPECT_TRUE(rig.turning->enabled());
}

}  // namespace
}  // namespace pavouk::player_test
