// Looking around: the body's yaw and the camera's pitch, aiming sensitivity, the pitch limits, the
// recoil kick and the pointer lock.

#include "player_fixture.h"

namespace pavouk::player_test {
namespace {

// The base fixture supplies the world and scripted input. Scripted axes stay in force until look
// sets them again, so a test that wants stillness has to call look(0, 0) itself.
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
        // The baseline is taken after one step, so that the change to the aiming sensitivity is
        // already in force when the measured step runs. With an axis value of 10 that step turns
        // 10 * 6 * 0.5 / 60 = 0.5 degrees, or about 0.17 when aiming.
        const float yaw0 = yaw();
        const float pitch0 = rig.pitch->rotationY;
        steps(1);
        const float sens = aiming ? 2.0f : 6.0f;
        EXPECT_EQ(rig.turning->sensitivityX, sens);
        EXPECT_EQ(rig.pitch->sensitivityY, sens);
        EXPECT_NEAR(yaw() - yaw0, 10 * sens * 0.5f * kDt, 1e-3f);
        // rotationX holds the turn of a single step and not a running sum: after two steps of
        // equal input it still equals one step's 0.5. rotationY does accumulate, which is why the
        // next check takes a difference.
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
        // An axis of 500 moves the pitch 500 * 6 * 0.5 / 60 = 25 degrees a step, so 60 steps push
        // far past the limit of 70.
        look(0, 500 * direction);
        steps(60);
        EXPECT_EQ(rig.pitch->rotationY, 70 * direction);
        // Positive rotationY looks up, which is a negative x angle on the camera. deltaAngle
        // compares the two as angles, so 290 and -70 count as equal.
        EXPECT_NEAR(deltaAngle(rig.camera->transform().localEulerAngles().x, -70 * direction), 0, 1e-2f);
        look(0, -10 * direction);
        steps(1);
        // One step back is 0.5 degrees, giving 69.5 at once. Had the excess been kept, the view
        // would stay stuck at 70 until it was used up.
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
    // This kick arrives by message name instead of a direct call, and must meet the same limit.
    rig.camera->sendMessage(msg::dorecoil, 10.0f);
    steps(1);
    EXPECT_EQ(rig.pitch->rotationY, 70);
    EXPECT_NEAR(deltaAngle(rig.camera->transform().localEulerAngles().x, -70), 0, 1e-2f);
}

TEST_F(Look, AKickIsTheSameAtEveryFrameRateAndSettlesBackWhereTheViewWasAimed) {
    // Ten kicks of 6 a tenth of a second apart, then the trigger let go; at 30, 60 and 144 frames a
    // second the view climbs to the same height and comes back to the aimed pitch.
    float peaks[3] = {};
    const float rates[3] = {30, 60, 144};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(rates[r]);
        const float dt = 1 / rates[r];
        // Pitch and outstanding recoil are both reset, so that each frame rate starts from the
        // same state and the peaks can be compared.
        rig.pitch->rotationY = 12;
        rig.pitch->recoilOffset = 0;
        world.step(dt);
        const float before = rig.pitch->rotationY;
        rig.pitch->dorecoil(6);
        EXPECT_NEAR(rig.pitch->rotationY - before, 2, 1e-4f) << "a recoil of 6 is 2 degrees";
        float next = world.time().time + 0.1f;
        int kicks = 1;
        float peak = rig.pitch->rotationY;
        while (kicks < 10) {
            world.step(dt);
            // The small tolerance keeps rounding in the summed time from delaying a kick by a
            // whole frame, which at 30 frames a second would be a third of the interval.
            if (world.time().time + 1e-4f >= next) {
                rig.pitch->dorecoil(6);
                ++kicks;
                // The next kick is counted from the planned time, not from the frame that fired
                // it. At 144 frames a second 0.1 s is 14.4 frames, and the lateness would
                // otherwise add up over ten kicks.
                next += 0.1f;
            }
            peak = std::max(peak, rig.pitch->rotationY);
        }
        peaks[r] = peak - before;
        EXPECT_GT(peaks[r], 2) << "a held trigger climbs";
        for (float t = 0; t < 0.6f; t += dt) world.step(dt);
        EXPECT_NEAR(rig.pitch->rotationY, before, 0.02f) << "settled back";
        EXPECT_NEAR(deltaAngle(rig.camera->transform().localEulerAngles().x, -before), 0, 0.05f);
    }
    EXPECT_NEAR(peaks[0], peaks[1], 0.15f);
    EXPECT_NEAR(peaks[2], peaks[1], 0.15f);
}

TEST_F(Look, PullingDownAgainstAKickIsNotUndoneByTheRecovery) {
    rig.pitch->dorecoil(30);  // 10 degrees up
    // Each step pulls down 200 * 6 * 0.5 / 60 = 10 degrees, so two steps take back 20 against a
    // kick of 10.
    look(0, -200);            // the player pulls the view down by more than that
    steps(2);
    const float pulled = rig.pitch->rotationY;
    look(0, 0);
    steps(60);
    EXPECT_NEAR(rig.pitch->rotationY, pulled, 0.3f)
        << "the recovery never drags the view below the player's aim";
    EXPECT_NEAR(rig.pitch->recoilOffset, 0, 1e-3f);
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
    // With turning enabled this input would give 50 * 6 * 0.5 / 60 = 2.5 degrees in one step, far
    // above the tolerance below.
    look(50, 0);
    const float yaw0 = yaw();
    steps(1);
    // The ground frame enables it again, but only after this frame's yaw step was skipped.
    EXPECT_NEAR(yaw(), yaw0, 1e-4f);
    EXPECT_TRUE(rig.turning->enabled());
}

}  // namespace
}  // namespace pavouk::player_test
