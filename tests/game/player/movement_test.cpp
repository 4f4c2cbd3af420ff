// Ground movement and ladders: the fall speed that keeps growing on the ground, the fixed walking
// speed, climbing along a ladder's line, and getting on and off it.

#include <cmath>

#include "player/ladder.h"
#include "player_fixture.h"

namespace pavouk::player_test {
namespace {

// SetUp takes no step, so the rig's first frame runs inside each test and values can still be set
// before it. Input given to hold lasts until the next hold.
struct Movement : PlayerWorld {
    Rig rig;
    void SetUp() override {
        floor();
        rig = makeRig({0, 0, 0});
    }
    void hold(float h, float v) { script.at(input.frame()).axis("Horizontal", h).axis("Vertical", v); }
    [[nodiscard]] Vec3 position() const { return rig.player->transform().position(); }
};

TEST_F(Movement, FallSpeedKeepsGrowingOnTheGroundWithoutInput) {
    for (const float seconds : {0.5f, 2.0f}) {
        SCOPED_TRACE(seconds);
        // The fall speed adds up from frame to frame, so it is cleared to let each duration start
        // from zero: 30 frames reach -10 and 120 frames reach -40.
        rig.pc->moveDirection = Vec3(0);
        // Rounding matters because 0.5 / kDt may come out just under 30, and a plain cast would
        // then lose a frame.
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        steps(frames);
        EXPECT_NEAR(rig.pc->moveDirection.y, -20 * frames * kDt, 1e-3f);
        EXPECT_EQ(flat(rig.pc->moveDirection), 0);
        EXPECT_TRUE(rig.mover->isGrounded());
        EXPECT_NEAR(position().y, kStand, 0.01f) << "the mover holds the body on the floor";
    }
}

TEST_F(Movement, AnyNonZeroInputWalksAtFullSpeedAlongTheCameraYaw) {
    struct Case {
        float h, v, yaw;
        Vec3 direction;  // of travel, unit
    } cases[] = {
        {0, 1, 0, {0, 0, 1}},    {1, 1, 0, glm::normalize(Vec3(1, 0, 1))},
        {0.1f, 0, 0, {1, 0, 0}}, {0, -0.3f, 0, {0, 0, -1}},
        {0, 1, 90, {1, 0, 0}},  // the camera's yaw, not the body's, sets the frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "input " << c.h << "," << c.v << " yaw " << c.yaw);
        rig.player->transform().setPosition({0, kStand, 0});
        rig.camera->transform().setEulerAngles({0, c.yaw, 0});
        rig.turning->setEnabled(false);  // keep the camera where the case put it
        hold(c.h, c.v);
        const Vec3 before = position();
        steps(30);
        const Vec3 moved = position() - before;
        // Only the direction of the input counts. An axis of 0.1 still gives 8, and the diagonal
        // gives 8 too, not 8 * 1.41.
        EXPECT_NEAR(flat(rig.pc->moveDirection), 8, 1e-4f);
        EXPECT_NEAR(flat(rig.mover->velocity()), 8, 0.05f);
        EXPECT_NEAR(glm::dot(glm::normalize(Vec3(moved.x, 0, moved.z)), c.direction), 1, 1e-3f);
        // 30 frames are half a second, so the expected distance is 4.
        EXPECT_NEAR(flat(moved), 8 * 30 * kDt, 0.1f);
        EXPECT_FALSE(rig.pc->running);
    }
}

TEST_F(Movement, LocalVelocityIsTheMoversVelocityInThePlayersAxes) {
    // Body and camera are turned together: the camera decides where "forward" goes, the body
    // decides the axes the result is read in. The world velocity is then 8 along x, which must
    // appear as 8 along local z.
    rig.player->transform().setEulerAngles({0, 90, 0});  // facing +x
    rig.camera->transform().setEulerAngles({0, 90, 0});
    hold(0, 1);
    steps(10);
    EXPECT_NEAR(rig.pc->localvelocity.z, 8, 0.05f) << "forward";
    EXPECT_NEAR(rig.pc->localvelocity.x, 0, 0.05f);
}

/// A ladder volume standing on the floor in front of the player (toward +z), climbed facing +z.
struct Ladders : Movement {
    // These three are null until makeLadder runs and then refer to the ladder it built last, so
    // tests can move or clear its ends.
    Ladder* ladder = nullptr;
    SceneObject* top = nullptr;
    SceneObject* bottom = nullptr;

    /// A ladder whose line runs from `from` to `to`; its trigger spans the line, 2 wide.
    Ladder& makeLadder(const Vec3& from, const Vec3& to) {
        SceneObject& o = object("Ladder", (from + to) * 0.5f);
        o.transform().setEulerAngles({0, 180, 0});  // forward axis out of the climbing face, toward -z
        auto& zone = o.addComponent<BoxCollider>();
        zone.isTrigger = true;
        // The depth adds 1.5 to the line's own run along z. A vertical ladder at z = 5 is
        // therefore felt from 4.25 to 5.75, which is why tests place the player at 4.4 or 4.5.
        zone.size = {2, to.y - from.y, std::abs(to.z - from.z) + 1.5f};
        bottom = &object("Bottom", from);
        top = &object("Top", to);
        ladder = &o.addComponent<Ladder>();
        // The ends must be set before the next world step, since a ladder whose ends are missing
        // or level logs its error by then.
        ladder->ladderBottom = bottom;
        ladder->ladderTop = top;
        return *ladder;
    }
    /// Puts the player in the air inside the volume, facing the ladder.
    void hangAt(const Vec3& p) {
        rig.player->transform().setPosition(p);
        rig.player->transform().setEulerAngles({0, 0, 0});
        // Fall speed gathered earlier is dropped, so the player starts on the ladder from rest.
        rig.pc->moveDirection = Vec3(0);
        steps(2);  // a physics step sees the volume, then a frame climbs
    }
    // True only for frames really spent climbing. It differs from climbladder, which says that the
    // player is inside a volume and stays true while standing at the foot.
    [[nodiscard]] bool climbing() const { return rig.selector->hideweapons; }
};

TEST_F(Ladders, VerticalLadderTargetsTheBottomAtEveryHeight) {
    makeLadder({0, 0, 5}, {0, 6, 5});
    steps(1);
    for (const float y : {-1.0f, 0.0f, 2.5f, 6.0f, 9.0f}) {
        SCOPED_TRACE(y);
        // The hook is called directly, so the player need not touch the volume. The heights -1 and
        // 9 lie beyond the ends at 0 and 6; the target takes x and z from the line and y from the
        // player.
        rig.player->transform().setPosition({0.7f, y, 3.9f});
        ladder->onTriggerStay(*rig.mover);
        EXPECT_TRUE(rig.pc->climbladder);
        EXPECT_EQ(rig.pc->ladderposition, Vec3(0, y, 5));
        EXPECT_NEAR(glm::distance(rig.pc->climbdirection, Vec3(0, 1, 0)), 0, 1e-6f);
        EXPECT_NEAR(glm::distance(rig.pc->ladderforward, Vec3(0, 0, 1)), 0, 1e-6f);
    }
}

TEST_F(Ladders, SlantedLadderInterpolatesItsLineByHeightEvenBeyondItsEnds) {
    makeLadder({0, 0, 4}, {0, 4, 6});  // rises 4 over 2 toward +z
    steps(1);
    struct Case {
        // The line follows z = 4 + y / 2. Height 2 gives 5, and heights -2 and 6 give 3 and 7, so
        // the result is not clamped to the ends.
        float y, z;
    } cases[] = {{0, 4}, {2, 5}, {4, 6}, {-2, 3}, {6, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        rig.player->transform().setPosition({3, c.y, 0});
        ladder->onTriggerStay(*rig.mover);
        EXPECT_NEAR(glm::distance(rig.pc->ladderposition, Vec3(0, c.y, c.z)), 0, 1e-5f);
    }
    EXPECT_NEAR(glm::distance(rig.pc->climbdirection, glm::normalize(Vec3(0, 4, 2))), 0, 1e-6f);
}

TEST_F(Ladders, OnlyThePlayerIsHandedTheLadder) {
    makeLadder({0, 0, 5}, {0, 6, 5});
    steps(1);
    // The same mover is passed as in the other tests; only the tag differs, so the tag alone must
    // decide.
    rig.player->setTag("Untagged");
    ladder->onTriggerStay(*rig.mover);
    EXPECT_FALSE(rig.pc->climbladder);
}

TEST_F(Ladders, ClimbingWithoutInputPullsOntoTheLineThenHangsStill) {
    makeLadder({0, 0, 5}, {0, 6, 5});
    hangAt({0.5f, 3, 4.4f});
    ASSERT_TRUE(climbing());
    EXPECT_FALSE(rig.turning->enabled()) << "the body stops turning with the look";
    EXPECT_NEAR(glm::length(rig.pc->moveDirection), 2, 1e-4f) << "the pull runs at the climbing speed";
    // The start is about 0.78 from the line, some 24 frames at speed 2, so 120 frames leave ample
    // room. A zero addVector marks the end of the pull.
    ASSERT_TRUE(stepUntil([&] { return rig.pc->addVector == Vec3(0); }, 120));
    const Vec3 rest = position();
    EXPECT_LE(glm::distance(Vec3(rest.x, 0, rest.z), Vec3(0, 0, 5)), 0.06f);
    steps(60);
    EXPECT_NEAR(glm::distance(position(), rest), 0, 0.05f) << "no gravity on a ladder";
    EXPECT_LT(glm::length(rig.pc->moveDirection), 2.0f);
    EXPECT_TRUE(climbing());
}

TEST_F(Ladders, AnyClimbInputMovesAtTheClimbingSpeedAlongTheLadder) {
    makeLadder({0, 0, 5}, {0, 6, 5});
    for (const float v : {1.0f, 0.2f, -1.0f}) {
        SCOPED_TRACE(v);
        // Starting on the line leaves no sideways pull to share the speed. Half a second at 2
        // moves 1 unit, so from height 3 neither the foot nor the top is reached.
        hangAt({0, 3, 5});
        hold(0, v);
        steps(2);
        const float y0 = position().y;
        steps(30);
        EXPECT_NEAR((position().y - y0) / (30 * kDt), v > 0 ? 2.0f : -2.0f, 0.1f);
        EXPECT_NEAR(rig.pc->moveDirection.y, v > 0 ? 2.0f : -2.0f, 0.1f);
        // Input is released because the next hangAt takes two steps, which the old input would
        // otherwise drive.
        hold(0, 0);
    }
}

TEST_F(Ladders, ClimbingDownToTheFootSwitchesToGroundMovement) {
    makeLadder({0, 0, 5}, {0, 6, 5});
    hangAt({0, 2, 5});
    hold(0, -1);
    ASSERT_TRUE(stepUntil([&] { return rig.mover->isGrounded(); }, 120));
    // Ground contact is found while moving, so it takes one more frame for the player to act on
    // it.
    steps(1);
    EXPECT_FALSE(climbing()) << "weapons shown again";
    EXPECT_TRUE(rig.turning->enabled());
    // Climbing down gives -2 exactly; one ground frame adds -20 / 60, about -0.33, so anything
    // below -2 shows that gravity ran.
    EXPECT_LT(rig.pc->moveDirection.y, -2.0f) << "gravity again";
    EXPECT_TRUE(rig.pc->climbladder) << "still inside the volume";
}

TEST_F(Ladders, StandingInsideTheVolumeIsGroundMovement) {
    makeLadder({0, 0, 5}, {0, 6, 5});
    rig.player->transform().setPosition({0, kStand, 4.5f});
    struct Case {
        const char* what;
        float h, v, yaw;
    } cases[] = {{"no input", 0, 0, 0},
                 {"walking back", 0, -1, 0},
                 {"forward, facing away", 0, 1, 180},
                 {"sideways", 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig.player->transform().setPosition({0, kStand, 4.5f});
        rig.camera->transform().setEulerAngles({0, c.yaw, 0});
        // Turning is switched off on purpose here: finding it enabled afterwards proves that a
        // ground frame ran and restored it.
        rig.turning->setEnabled(false);
        hold(c.h, c.v);
        steps(2);
        EXPECT_TRUE(rig.pc->climbladder);
        EXPECT_FALSE(climbing());
        EXPECT_TRUE(rig.turning->enabled());
        EXPECT_TRUE(rig.mover->isGrounded());
    }
}

TEST_F(Ladders, PushingTowardTheLadderFromItsFootGetsOnIt) {
    makeLadder({0, 0, 5}, {0, 6, 5});
    rig.player->transform().setPosition({0, kStand, 4.5f});
    hold(0, 1);
    steps(30);
    EXPECT_TRUE(climbing());
    // 30 frames at speed 2 could rise 1 at most, so 0.8 allows about six frames for getting on the
    // ladder.
    EXPECT_GT(position().y, kStand + 0.8f);
}

TEST_F(Ladders, LeavingAtTheTopIsAGroundFrameAgain) {
    // A roof at the top of the ladder; the volume ends a little below its top, so the climb ends in
    // a step onto it.
    box("roof", {0, 2.5f, 7}, {6, 5, 4});  // top at 5, front face at z = 5
    makeLadder({0, 0, 4.4f}, {0, 4.85f, 4.4f});
    // The body is pushed forward by hand, to give the ease back toward its normal position
    // something to show.
    rig.body->transform().setLocalPosition({0, 0, 0.4f});
    hangAt({0, 3, 4.4f});
    ASSERT_TRUE(climbing());
    hold(0, 1);
    ASSERT_TRUE(stepUntil([&] { return !rig.pc->climbladder; }, 300));
    // The upward speed of the last climbing frame is kept, because the first ground frame carries
    // it on and only subtracts gravity: about 2 becomes 1.67. That remaining rise helps the player
    // over the edge.
    const float climbSpeed = rig.pc->moveDirection.y;
    steps(1);
    EXPECT_FALSE(climbing());
    EXPECT_TRUE(rig.turning->enabled());
    EXPECT_NEAR(rig.pc->moveDirection.y, climbSpeed - 20 * kDt, 1e-4f) << "gravity is back";
    EXPECT_LT(rig.body->transform().localPosition().z, 0.4f) << "the body eases back";
    ASSERT_TRUE(stepUntil([&] { return position().z > 5.5f; }, 120)) << "walks onto the roof";
    EXPECT_NEAR(position().y, 5 + kStand, 0.05f);
}

TEST_F(Ladders, AReloadOnTheLadderMakesGroundFramesUntilItEnds) {
    makeLadder({0, 0, 5}, {0, 6, 5});
    hangAt({0, 3, 5});
    ASSERT_TRUE(climbing());
    // Clearing canclimb stands for a reload. The player stays inside the volume, so climbing can
    // resume without entering it again once the flag returns.
    rig.pc->canclimb = false;
    steps(5);
    EXPECT_FALSE(climbing());
    EXPECT_LT(position().y, 3) << "falls while the reload lasts";
    rig.pc->canclimb = true;
    steps(2);
    EXPECT_TRUE(climbing());
}

TEST_F(Ladders, ALadderWithoutBothEndsIsLoggedAndInert) {
    Ladder& l = makeLadder({0, 0, 5}, {0, 6, 5});
    // The end is cleared before the first step, so the ladder never sees a complete pair. The
    // error must be logged exactly once.
    l.ladderTop = nullptr;
    steps(1);
    EXPECT_EQ(captured.count(LogLevel::Error, "ladderTop is not set"), 1u);
    l.onTriggerStay(*rig.mover);
    EXPECT_FALSE(rig.pc->climbladder);
}

TEST_F(Ladders, EndsAtOneHeightAreLoggedAndInert) {
    Ladder& l = makeLadder({0, 0, 5}, {0, 6, 5});
    // The ends stay apart in z but share height 0, so no height along the line could pick out a
    // single point to climb to.
    top->transform().setPosition({0, 0, 6});
    steps(1);
    EXPECT_EQ(captured.count(LogLevel::Error, "must lie higher than ladderBottom"), 1u);
    l.onTriggerStay(*rig.mover);
    EXPECT_FALSE(rig.pc->climbladder);
}

}  // namespace
}  // namespace pavouk::player_test
